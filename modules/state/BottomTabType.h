#pragma once

// Which tabs a country's detail view offers.
enum class BottomTabType {
    BGJCFM = 0,  // all six
    BGC = 1,     // facts and cities
    BGJFM = 2,   // all but cities
    BG = 3,      // facts only
};

// The tabs of the detail view.
enum class StateBottomTabType {
    BaiKei = 1,    // overview
    GaiKuang = 2,  // facts
    JingDian = 3,  // sights
    ChengShi = 4,  // cities
    FuShi = 5,     // dress
    MeiShi = 6,    // food
};
