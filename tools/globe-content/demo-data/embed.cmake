# Writes OUTPUT, a C++ source holding every JSON file below DATA_DIR (its path relative to
# DATA_DIR and its bytes), so the content tool carries its demo data wherever it is run from.
#   cmake -DDATA_DIR=... -DOUTPUT=... -P embed.cmake
file(GLOB_RECURSE files RELATIVE "${DATA_DIR}" "${DATA_DIR}/*.json")
list(SORT files)
set(arrays "")
set(table "")
set(index 0)
foreach(file IN LISTS files)
  file(READ "${DATA_DIR}/${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char kFile${index}[] = {${bytes}0};\n")
  string(APPEND table "    {\"${file}\", kFile${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
     "// Made by tools/globe-content/demo-data/embed.cmake from the files of demo-data/.\n"
     "#include \"tools/globe-content/DemoDataReader.h\"\n\n"
     "namespace {\n${arrays}}  // namespace\n\n"
     "const DemoDataFile kDemoDataFiles[] = {\n${table}};\n"
     "const size_t kDemoDataFileCount = ${index};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
