#pragma once
// The two nearest model descriptors of each picture descriptor, by Hamming distance over 256-bit
// ORB descriptors, compared with every model row. OpenCV's portable build counts bits without the
// processor's popcount instruction, which made matching a frame against thousands of points take
// longer than everything else together; this uses it where the processor has it.
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

class HammingMatcher {
public:
    struct Match {
        int query = -1;
        int best = -1, bestDistance = 257, secondDistance = 257;
        int second = -1;
    };

    // `descriptors`: CV_8U, 32 bytes a row.
    void Train(const cv::Mat& descriptors);
    bool empty() const { return m_rows.empty(); }
    std::vector<Match> Match2(const cv::Mat& query) const;

    static int Distance(const uint64_t* a, const uint64_t* b);

private:
    std::vector<uint64_t> m_rows;  // 4 words per model descriptor
};
