// The look's settings: the table of one change per setting changes each
// setting alone, and the report names each setting it is meant to.
#include <gtest/gtest.h>

#include <string>

#include "model/MaterialReport.h"
#include "tests/support/LookChanges.h"

namespace {

class LookChangeTest : public ::testing::TestWithParam<int> {};

std::string RowName(const ::testing::TestParamInfo<int>& info)
{
    return LookChanges()[size_t(info.param)].Setting;
}

TEST_P(LookChangeTest, RowChangesItsSettingAlone)
{
    const LookChange& row = LookChanges()[size_t(GetParam())];
    const std::array<bool, LookSettingCount> differing = DifferingSettings(row.Base, row.Changed);
    for (int setting = 0; setting < LookSettingCount; ++setting)
        EXPECT_EQ(differing[size_t(setting)], setting == GetParam())
            << row.Setting << ": setting " << setting;
}

TEST_P(LookChangeTest, ReportNamesTheSettingsItShows)
{
    const LookChange& row = LookChanges()[size_t(GetParam())];
    EXPECT_EQ(MaterialReportLines(row.Changed) != MaterialReportLines(row.Base), row.Reported)
        << row.Setting;
}

INSTANTIATE_TEST_SUITE_P(Settings, LookChangeTest, ::testing::Range(0, LookSettingCount), RowName);

}  // namespace
