#pragma once
// The content tool's commands for the printed globe: its picture, datasets made from a picture of
// it, and gores to print. Each returns the tool's exit code: 0 done, 1 failed, 2 bad arguments.
#include <string>
#include <vector>

namespace VisionCommands {

// The help text of the commands below, for globe-content --help.
extern const char* const kUsage;

// globe-picture OUT.png [--width 4096]
int GlobePicture(const std::vector<std::string>& args);
// dataset NAME OUTDIR --from-picture MAP.png [--radius-mm 71.25] [--points N]: WantsPicture tells
// the dataset command's arguments that ask for it.
bool WantsPicture(const std::vector<std::string>& args);
int PictureDataset(const std::vector<std::string>& args);
// gores MAP.png OUT.png [--diameter-mm 142.5]
int Gores(const std::vector<std::string>& args);

}  // namespace VisionCommands
