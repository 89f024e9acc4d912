#pragma once
// Reference images for tests: a rendered image is compared with a kept PNG, pixel by pixel. A
// pixel differs when any channel is off by more than `tolerance`; the image matches with at most
// `max_differing` such pixels. With YINBIAO_UPDATE_REFERENCES=1 the image is written as the new
// reference instead (and the test is skipped): look at each before keeping it.

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace flash::test {

struct ReferenceTolerance {
    int tolerance { 3 };
    int max_differing { 4 };
};

bool updating_references();

// On a mismatch the image is saved as `<actual_folder>/<name>.actual.png` and the message says so.
void expect_matches_reference(QImage const& image, QString const& reference_path, QString const& actual_folder,
                              ReferenceTolerance = {});

}
