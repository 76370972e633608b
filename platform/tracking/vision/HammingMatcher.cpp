/*
 * Finds the two nearest trained rows for each query descriptor by trying them all. Train packs
 * each 32-byte row into four 64-bit words; Match2 packs the queries the same way and runs one
 * shared search loop, compiled with and without the popcnt instruction and chosen at run time.
 */
#include "platform/tracking/vision/HammingMatcher.h"

#include <cstring>

namespace {

// Inlined into each caller, so the bit counts compile to whatever instruction the caller's target has.
__attribute__((always_inline)) inline void Search(const uint64_t* q, const std::vector<uint64_t>& rows,
                                                  HammingMatcher::Match& m) {
    size_t n = rows.size() / 4;
    const uint64_t* r = rows.data();
    // 257 is one more than the largest possible distance of 256, so any row beats it. With a
    // single trained row, second stays at -1 and 257.
    int best = 257, second = 257, bestIndex = -1, secondIndex = -1;
    for (size_t i = 0; i < n; ++i, r += 4) {
        int d = __builtin_popcountll(q[0] ^ r[0]) + __builtin_popcountll(q[1] ^ r[1]) +
                __builtin_popcountll(q[2] ^ r[2]) + __builtin_popcountll(q[3] ^ r[3]);
        // Strict comparisons let the earlier row win a tie. Distances 40, 30, 35 give best 40,
        // then best 30 with second 40, then second 35.
        if (d < second) {
            if (d < best) {
                second = best;
                secondIndex = bestIndex;
                best = d;
                bestIndex = static_cast<int>(i);
            } else {
                second = d;
                secondIndex = static_cast<int>(i);
            }
        }
    }
    m.best = bestIndex;
    m.bestDistance = best;
    m.secondDistance = second;
    m.second = secondIndex;
}

void PortableSearch(const uint64_t* q, const std::vector<uint64_t>& rows, HammingMatcher::Match& m) {
    Search(q, rows, m);
}

#if defined(__x86_64__) || defined(__i386__)
// May run only after HasPopcount has returned true; on a processor without the instruction it
// would fault.
__attribute__((target("popcnt"))) void FastSearch(const uint64_t* q, const std::vector<uint64_t>& rows,
                                                  HammingMatcher::Match& m) {
    Search(q, rows, m);
}
bool HasPopcount() {
    // The processor is asked once, on the first call, and the answer is kept.
    static const bool has = __builtin_cpu_supports("popcnt");
    return has;
}
#else
void FastSearch(const uint64_t* q, const std::vector<uint64_t>& rows, HammingMatcher::Match& m) {
    Search(q, rows, m);
}
bool HasPopcount() {
    return true;
}
#endif

void Words(const uchar* bytes, uint64_t out[4]) {
    // memcpy because the bytes of a matrix row need not be aligned for 64-bit reads. Both sides
    // are packed alike, so byte order does not affect the distances.
    std::memcpy(out, bytes, 32);
}

}  // namespace

int HammingMatcher::Distance(const uint64_t* a, const uint64_t* b) {
    int d = 0;
    for (int i = 0; i < 4; ++i) d += __builtin_popcountll(a[i] ^ b[i]);
    return d;
}

void HammingMatcher::Train(const cv::Mat& descriptors) {
    // Cleared first, so descriptors of the wrong shape leave the matcher empty rather than holding
    // the previous model.
    m_rows.clear();
    if (descriptors.empty() || descriptors.cols != 32 || descriptors.type() != CV_8U) return;
    m_rows.resize(static_cast<size_t>(descriptors.rows) * 4);
    for (int i = 0; i < descriptors.rows; ++i) Words(descriptors.ptr(i), &m_rows[static_cast<size_t>(i) * 4]);
}

std::vector<HammingMatcher::Match> HammingMatcher::Match2(const cv::Mat& query) const {
    std::vector<Match> out;
    // Unusable input gives an empty result; otherwise there is one Match per query row, in row
    // order.
    if (m_rows.empty() || query.cols != 32 || query.type() != CV_8U) return out;
    out.resize(static_cast<size_t>(query.rows));
    bool fast = HasPopcount();
    for (int i = 0; i < query.rows; ++i) {
        uint64_t q[4];
        Words(query.ptr(i), q);
        out[static_cast<size_t>(i)].query = i;
        if (fast)
            FastSearch(q, m_rows, out[static_cast<size_t>(i)]);
        else
            PortableSearch(q, m_rows, out[static_cast<size_t>(i)]);
    }
    return out;
}
