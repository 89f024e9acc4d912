#pragma once
// Table-driven script tests: each row runs a script and compares its trace lines.

#include "flash/avm1/tests/test_host.h"

#include <gtest/gtest.h>

namespace flash::avm1::testing {

class ScriptCaseTest : public ::testing::TestWithParam<ScriptCase> {
protected:
    void check()
    {
        auto const& c = GetParam();
        ScriptRunner runner(c.version);
        EXPECT_EQ(runner.run(c.source), c.expected) << c.source;
        for (auto const& error : runner.host().errors)
            ADD_FAILURE() << "script stopped: " << error.message;
    }
};

}

// Declares a suite over a table of ScriptCase rows.
#define FLASH_AVM1_SCRIPT_SUITE(suite, table)                                                  \
    class suite : public ::flash::avm1::testing::ScriptCaseTest { };                           \
    TEST_P(suite, PrintsWhatThePlayerPrinted) { check(); }                                     \
    INSTANTIATE_TEST_SUITE_P(Table, suite, ::testing::ValuesIn(table),                         \
        [](::testing::TestParamInfo<::flash::avm1::testing::ScriptCase> const& info) {         \
            return ::flash::avm1::testing::case_name(info.param);                              \
        })
