/*
 * Dinosaurs are plain ModeItem records, so no further elements are mapped.
 */
#include "content/config/DinosaurSetXml.h"

void XmlType<DinosaurSet>::Describe(XmlMap<DinosaurSet>& m) {
    m.Root("DinosaurSet").Array("Dinosaurs", "Dinosaur", &DinosaurSet::Dinosaurs);
}
