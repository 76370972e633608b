/*
 * Writes a small netCDF file with coordinate columns for three codes, then checks which rings
 * DcwOutlineReader gives back. One code is sound, one lacks the scale of its longitudes and one
 * has two columns of unequal length; an absent code and a file that does not exist are tried as
 * well. The file has to be closed before the reader opens it.
 */
#include "tools/globe-content/countries/DcwOutlineReader.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <vector>

#include "testing/EngineFixture.h"

namespace {

// One coordinate column as gmt-dcw stores it: u16 steps above "min", "scale" steps to the degree.
void AddAxis(int file, const std::string& name, const std::vector<unsigned short>& values, double min,
             double scale, bool withScale = true) {
    int dim = 0, var = 0;
    // The ASSERT macros need a function returning void, and a failure here leaves this helper
    // only, not the test that called it.
    ASSERT_EQ(nc_def_dim(file, (name + "_length").c_str(), values.size(), &dim), NC_NOERR);
    ASSERT_EQ(nc_def_var(file, name.c_str(), NC_USHORT, 1, &dim, &var), NC_NOERR);
    ASSERT_EQ(nc_put_att_double(file, var, "min", NC_DOUBLE, 1, &min), NC_NOERR);
    if (withScale) {
        ASSERT_EQ(nc_put_att_double(file, var, "scale", NC_DOUBLE, 1, &scale), NC_NOERR);
    }
    // Define mode is left for the write and entered again after it, so the next call can add its
    // own dimension and variable.
    ASSERT_EQ(nc_enddef(file), NC_NOERR);
    ASSERT_EQ(nc_put_var_ushort(file, var, values.data()), NC_NOERR);
    ASSERT_EQ(nc_redef(file), NC_NOERR);
}

}  // namespace

TEST(DcwOutlineReader, ScaledRingsAbsentAndDamagedOutlines) {
    TempDir temp;
    const std::string path = temp.path + "/dcw.nc";
    int file = -1;
    ASSERT_EQ(nc_create(path.c_str(), NC_NETCDF4 | NC_CLOBBER, &file), NC_NOERR);
    // Two rings of FR, the second after a break; a two-point ring is too small to keep.
    const unsigned short B = 65535;
    AddAxis(file, "FR_lon", {0, 10, 10, B, 20, 30, 30, 20, B, 5, 6}, -10, 10);
    AddAxis(file, "FR_lat", {0, 0, 10, B, 0, 0, 10, 10, B, 5, 6}, 40, 2);
    AddAxis(file, "XX_lon", {0, 1, 2}, 0, 1, false);
    AddAxis(file, "XX_lat", {0, 1, 2}, 0, 1);
    AddAxis(file, "YY_lon", {0, 1, 2}, 0, 1);
    AddAxis(file, "YY_lat", {0, 1}, 0, 1);
    ASSERT_EQ(nc_close(file), NC_NOERR);

    DcwOutlineReader reader(path);
    std::string error;
    ASSERT_TRUE(reader.Ok(error)) << error;
    std::vector<DcwOutlineReader::Ring> rings;
    ASSERT_TRUE(reader.Rings("FR", rings, error)) << error;
    ASSERT_EQ(rings.size(), 2u);
    ASSERT_EQ(rings[0].size(), 3u);
    // Step 10 is -10 + 10 / 10 = -9 in longitude and 40 + 10 / 2 = 45 in latitude.
    EXPECT_DOUBLE_EQ(rings[0][2].longitude, -9.0);
    EXPECT_DOUBLE_EQ(rings[0][2].latitude, 45.0);
    ASSERT_EQ(rings[1].size(), 4u);
    EXPECT_DOUBLE_EQ(rings[1][1].longitude, -7.0);
    EXPECT_DOUBLE_EQ(rings[1][3].latitude, 45.0);

    // None, against damaged: only the damaged one says why.
    EXPECT_FALSE(reader.Rings("DE", rings, error));
    EXPECT_EQ(error, "");
    for (const char* code : {"XX", "YY"}) {
        EXPECT_FALSE(reader.Rings(code, rings, error)) << code;
        EXPECT_NE(error.find(path), std::string::npos) << code << ": " << error;
    }

    DcwOutlineReader missing(temp.path + "/none.nc");
    EXPECT_FALSE(missing.Ok(error));
    // The error argument may be left out.
    EXPECT_FALSE(missing.Rings("FR", rings));
}
