#pragma once
// A fresh engine and the desktop's default font, for tests of text metrics and text geometry.
// Skips the test when the font cannot be opened.
#include <memory>
#include <string>

#include "desktop/gl/FontLibrary.h"
#include "testing/EngineFixture.h"

class FontFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string error;
        fonts = FontLibrary::Create(error);
        // The desktop needs fonts-wqy-microhei; the setup installs it.
        if (!fonts) GTEST_SKIP() << error;
    }
    std::shared_ptr<FontLibrary> fonts;
};
