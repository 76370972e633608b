#pragma once
// Reads a tracking dataset (TrackingDataset.h) and checks that its two files are well-formed and
// agree: the XML's targets, in order, are the feature file's, with the same sizes and counts, and
// for version 2 the same kind and length of descriptors, one per point.
//
//   TrackingDataset dataset;
//   if (!DatasetReader::Read("/data/.M7001AR/app.xml", dataset, error)) ...  // error names the file
#include <string>
#include <string_view>

#include "platform/tracking/TrackingDataset.h"

class DatasetReader {
public:
    // The XML at `xmlPath` and the feature file it names, beside it.
    static bool Read(const std::string& xmlPath, TrackingDataset& out, std::string& error);

    // The XML alone: the feature file's name, and the targets with their sizes and point counts
    // (`points` holds that many zero entries). `label` names the file in errors.
    static bool ParseXml(std::string_view text, const std::string& label, TrackingDataset& out,
                         std::string& error);
    // The feature file alone: its targets, and for version 2 the descriptors' kind and length
    // (`dataFile` stays empty).
    static bool ParseFeatures(std::string_view bytes, const std::string& label, TrackingDataset& out,
                              std::string& error);
    static bool ParseFeatures(std::string_view bytes, const std::string& label,
                              std::vector<TrackingTarget>& out, std::string& error);
};
