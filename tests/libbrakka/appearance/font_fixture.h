// Fixture of the font tests: a character font directory of the test's own (stroke font files
// written in the host's format, standard font descriptions), the font module started over it, and
// a fresh work part with a font table.
#pragma once

#include <gtest/gtest.h>
#include <kora/pman.h>
#include <qkfont.h>
#include <stdlib.h>
#include <support/records_fixture.h>
#include <support/stroke_font_files.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "appearance/font_services.h"
#include "appearance/stroke_font_cache.h"

namespace font_test {

using stroke_font_files::Glyph;
using stroke_font_files::MetricsWord;
using stroke_font_files::StrokeFont;
using stroke_font_files::WriteStrokeFont;

class FontFixture : public records_test::RecordsFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A stroke font "<name>.cfn" in the directory: by default one glyph 'A' (65) at sector 2.
  void AddStrokeFont(const std::string& name, StrokeFont font = {});
  // A standard font description "<file>.sfd".
  void AddStandardFont(const std::string& file, const std::string& family, const std::string& display,
                       const std::string& style = "Regular");
  // Starts the font module over the directory as it is now (a fresh module each time).
  void StartModule();
  Kora::QKFONT_table* Table() const;
  std::vector<std::string> Names() const;  // each font's name, "" for an empty one

  std::filesystem::path dir_;
  tag_t fte_ = NULL_TAG;
};

}  // namespace font_test
