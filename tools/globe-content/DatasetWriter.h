#pragma once
// Makes the two files of a tracking dataset (TrackingDataset.h) for a list of targets.
//
//   std::vector<TrackingTarget> targets = {DatasetWriter::MakeTarget("Earth_Front", 64, "Globe32"),
//                                          DatasetWriter::MakeTarget("Earth_Back", 64, "Globe32")};
//   DatasetWriter::Write("resources/TrackingData", "Globe32", targets, error);
//   // -> Globe32.xml naming Globe32.dat, and Globe32.dat
//
// MakeTarget's points are a fixed set per target name, without descriptors (version 1);
// vision/PictureDataset fills targets with points and descriptors found in a picture of the globe
// (version 2). The same targets always give the same bytes.
#include <string>
#include <vector>

#include "platform/tracking/TrackingDataset.h"

class DatasetWriter {
public:
    static constexpr int kDefaultPoints = 64;

    // A target with `pointCount` points on the sphere, the same for the same names on any machine.
    // The dataset's name is mixed in, so two editions with the same target names still differ.
    static TrackingTarget MakeTarget(const std::string& name, int pointCount = kDefaultPoints,
                                     const std::string& dataset = "");

    // False with `error` naming the target at fault (a bad name, a repeated one, too many points).
    static bool Check(const TrackingDataset& dataset, std::string& error);
    static std::string XmlText(const TrackingDataset& dataset);
    static std::string FeatureBytes(const TrackingDataset& dataset);

    // The built-in dataset NAME (resources/TrackingData/NAME.xml of $GLOBE_RESOURCES, else of the
    // source tree), checked to hold exactly `targets` in that order: what a demo edition printed
    // with the same globe picture ships.
    static bool ReadBuiltIn(const std::string& name, const std::vector<std::string>& targets,
                            TrackingDataset& out, std::string& error);

    // Writes DIR/BASE.xml and DIR/BASE.dat, each through a temporary file, creating DIR.
    static bool Write(const std::string& dir, const std::string& baseName,
                      const std::vector<TrackingTarget>& targets, std::string& error);
    // The same for a dataset with descriptors (version 2); its `dataFile` becomes BASE.dat.
    static bool Write(const std::string& dir, const std::string& baseName, TrackingDataset dataset,
                      std::string& error);
};
