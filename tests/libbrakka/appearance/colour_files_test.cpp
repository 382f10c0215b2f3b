// Colour definition files and colour models: a saved palette loads back exactly, the reader's
// forms, refusals and messages, the loaders at start-up, the model conversions at their edges and
// the nearest colour.
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/pman.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <uico.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "colour_fixture.h"

namespace colour_test {
namespace {

// A colour line of the current format: the name padded to 32 characters, then the values.
std::string ColourLine(const char* name, const char* values) {
  char line[200];
  std::snprintf(line, sizeof line, "%-32s  %s\n", name, values);
  return line;
}

// A file of two colours: a black background and the colour given.
std::string TwoColourFile(const char* name, const char* values) {
  return "date\nColor Definition File \n" + ColourLine("Background", "0.0000000  0.0000000  0.0000000") +
         ColourLine(name, values);
}

class ColourFiles : public ColourTest {
 protected:
  std::string Write(const char* leaf, const std::string& text) {
    const std::string path = FileName(leaf);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Loads a file into `palette`, answering the status.
  static int Load(const std::string& path, COLOR_clr_data_t* palette, int* lines = nullptr) {
    FSPEC file{};
    file.length = static_cast<int>(path.size());
    path.copy(file.name, path.size());
    int read = 0;
    const int status = UICO_load_cdf(&file, 217, palette, &read);
    if (lines != nullptr) *lines = read;
    return status;
  }
  static std::string Line(const char* name, const char* values) { return ColourLine(name, values); }
  static std::string Header() { return "Mon Jan  5 10:00:00 2026\nColor Definition File \n \n \n"; }
  std::vector<COLOR_clr_data_t> palette_ = std::vector<COLOR_clr_data_t>(RM_max_color);
};

TEST_F(ColourFiles, ASavedPaletteLoadsBackExactly) {
  COLOR_clr_data_t* palette = DISPLAY_ask_color_table(part_);
  std::snprintf(palette[7].name, sizeof palette[7].name, "%s", "Pale Sky   ");
  palette[7].rgb[0] = 0.1234567;
  const std::string first = FileName("first.cdf");
  ASSERT_EQ(COLOR_save_file(first.c_str(), palette), 0);
  const std::string text = Read(first);
  // The header and the line of a colour with a slot.
  const size_t after_date = text.find('\n') + 1;
  EXPECT_EQ(text.substr(after_date, 27), "Color Definition File \n \n \n");
  EXPECT_NE(text.find(std::string("White") + std::string(27, ' ') + "  1.0000000  1.0000000  1.0000000 59\n"),
            std::string::npos);
  ASSERT_EQ(Load(first, palette_.data()), 0);
  EXPECT_STREQ(palette_[7].name, "Pale Sky") << "trailing blanks dropped";
  EXPECT_EQ(palette_[7].rgb[0], 0.1234567);
  EXPECT_EQ(palette_[1].favorite, 59);
  EXPECT_EQ(palette_[2].favorite, UICO_NO_FAVORITE);
  const std::string second = FileName("second.cdf");
  ASSERT_EQ(COLOR_save_file(second.c_str(), palette_.data()), 0);
  const std::string again = Read(second);
  EXPECT_EQ(again.substr(again.find('\n')), text.substr(text.find('\n'))) << "byte for byte after the date";

  // A write that fails leaves no file behind: a short one would load as a padded palette.
  CFI_fail_nth_write(50, CFI_ERR_DISK_FULL);
  const std::string failed = FileName("failed.cdf");
  EXPECT_EQ(COLOR_save_file(failed.c_str(), palette), CFI_ERR_DISK_FULL);
  CFI_fail_nth_write(0, 0);
  EXPECT_EQ(Load(failed, palette_.data()), COLOR_ERR_CANNOT_OPEN);
}

TEST_F(ColourFiles, AShortFileIsPaddedFromTheBuiltInPalette) {
  std::string text = Header();
  for (int n = 0; n < 100; ++n) text += Line(("Colour " + std::to_string(n)).c_str(), "0.5000000  0.5000000  0.5000000");
  text += " \n--- ... ---\n";  // blank and punctuation lines are skipped
  const std::string path = Write("short.cdf", text);
  SYSLOG_clear();
  int lines = 0;
  ASSERT_EQ(Load(path, palette_.data(), &lines), 0);
  EXPECT_NE(SYSLOG_ask_contents().find("CDF file " + path +
                                       " has 100 colors.  The colors will be padded to complete the 217 color set."),
            std::string::npos);
  EXPECT_EQ(lines, 101) << "the read that meets the end counts";
  EXPECT_STREQ(palette_[99].name, "Colour 99");
  EXPECT_STREQ(palette_[100].name, "Medium Moss");
  EXPECT_EQ(palette_[100].rgb[0], COLOR__built_in_palette()[100].rgb[0]);
}

TEST_F(ColourFiles, TheReaderKeepsToOnePaletteAndIgnoresALongFirstLine) {
  // A first line of any length is ignored, and a count past one palette stops at its end.
  std::string text = std::string(300, 'D') + "\nColor Definition File \n";
  for (int n = 0; n <= RM_max_color; ++n) text += Line(("C" + std::to_string(n)).c_str(), "0.2  0.2  0.2");
  FSPEC file{};
  const std::string path = Write("long.cdf", text);
  file.length = static_cast<int>(path.size());
  path.copy(file.name, path.size());
  std::vector<COLOR_clr_data_t> exact(RM_max_color);
  int lines = 0;
  ASSERT_EQ(UICO_load_cdf(&file, RM_max_color + 1, exact.data(), &lines), 0);
  EXPECT_EQ(lines, RM_max_color);
  EXPECT_STREQ(exact[216].name, "C216");
  EXPECT_EQ(UICO_load_cdf(&file, RM_max_color, exact.data(), nullptr), COLOR_ERR_UNEXPECTED);
  EXPECT_EQ(UICO_load_cdf(&file, RM_max_color, nullptr, &lines), COLOR_ERR_UNEXPECTED);
}

TEST_F(ColourFiles, ColourLinesAndTheirRefusals) {
  struct Case {
    const char* what;
    std::string line;
    int status;
    int slot;  // of the colour when it loads
  };
  const Case cases[] = {
      {"a slot", Line("A", "0.1  0.2  0.3 12"), 0, 12},
      {"a slot past 59", Line("A", "0.1  0.2  0.3 75"), 0, UICO_NO_FAVORITE},
      {"a negative slot", Line("A", "0.1  0.2  0.3 -5"), 0, UICO_NO_FAVORITE},
      {"two values", Line("A", "0.1  0.2"), COLOR_ERR_INSUFFICIENT_DATA, 0},
      {"a value above 1", Line("A", "0.1  1.5  0.3"), COLOR_ERR_OUT_OF_RANGE, 0},
      // The name runs into the values' column: the decode finds no values and says so.
      {"a 33-character name", std::string(33, 'N') + "  0.1  0.2  0.3\n", COLOR_ERR_INSUFFICIENT_DATA, 0},
      // A line longer than the format's 132 characters is refused whole.
      {"a long line", Line("A", ("0.1  0.2  0.3 " + std::string(150, '9')).c_str()), COLOR_ERR_INSUFFICIENT_DATA, 0},
      // A separator is skipped for holding no letter or digit, however long it runs.
      {"a long separator before it", std::string(200, '-') + "\n" + Line("A", "0.1  0.2  0.3 12"), 0, 12},
      {"a separator of many pieces before it", std::string(20000, '-') + "\n" + Line("A", "0.1  0.2  0.3 12"), 0, 12},
      // A long line is no separator when a letter or digit lies anywhere in it.
      {"a long line with a digit far in", std::string(9000, ' ') + "7\n" + Line("A", "0.1  0.2  0.3 12"),
       COLOR_ERR_INSUFFICIENT_DATA, 0},
  };
  // Each line is colour 2, after a background and a white line.
  const std::string before = Header() + Line("Background", "0.8  0.8  0.8") + Line("White", "1.0  1.0  1.0 59");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write("line.cdf", before + c.line);
    EXPECT_EQ(Load(path, palette_.data()), c.status);
    if (c.status == 0) {
      EXPECT_EQ(palette_[2].favorite, c.slot);
    }
  }
  SYSLOG_clear();
  EXPECT_EQ(Load(Write("two.cdf", Header() + Line("A", "0.1  0.2")), palette_.data()), COLOR_ERR_INSUFFICIENT_DATA);
  EXPECT_NE(SYSLOG_ask_contents().find("CDF file format error: Color name must be 32 chars long"), std::string::npos);

  COLOR_clr_data_t entry{};
  EXPECT_EQ(COLOR_decode_formatted_string(nullptr, &entry), COLOR_ERR_UNEXPECTED);
  EXPECT_EQ(COLOR_decode_formatted_string(Line("Slot", "0.1  0.2  0.3 12").c_str(), &entry), 0);
  EXPECT_EQ(entry.favorite, 12);
  EXPECT_STREQ(entry.name, "Slot");
}

TEST_F(ColourFiles, HeadersAndTheOlderFormat) {
  const std::string body = Line("Red", "1.0  0.0  0.0");
  EXPECT_EQ(Load(Write("h1.cdf", "date\nColor Definition File\n" + body), palette_.data()), 0)
      << "the words without the trailing blank";
  EXPECT_EQ(Load(Write("h2.cdf", "date\n     COLOR DEFINITION FILE\n" + body), palette_.data()), COLOR_ERR_NO_HEADER);
  // A long header line is found by its words, also where they span two of the pieces it is read in.
  EXPECT_EQ(Load(Write("h4.cdf", "date\n" + std::string(4085, ' ') + "Color Definition File\n" + body), palette_.data()),
            0);
  EXPECT_EQ(Load(Write("h5.cdf", "date\n" + std::string(5000, '=') + "\n" + body), palette_.data()),
            COLOR_ERR_NO_HEADER);
  EXPECT_EQ(Load(Write("h3.cdf", "date only\n"), palette_.data()), COLOR_ERR_NO_HEADER);
  EXPECT_EQ(Load(FileName("missing.cdf"), palette_.data()), COLOR_ERR_CANNOT_OPEN);
  // The older format holds hue, saturation and value from column 23 (every colour line holds three
  // numbers from column 34 too); names and slots stay.
  char old_line[80];
  std::snprintf(old_line, sizeof old_line, "%-22s%-11s%s\n", "whatever", "120.0", "1.0  1.0  0");
  ASSERT_EQ(Load(Write("old.cdf", "date\n            COLOR DEFINITION FILE\n" + std::string(old_line)), palette_.data()),
            0);
  EXPECT_EQ(palette_[0].rgb[0], 0.0);
  EXPECT_EQ(palette_[0].rgb[1], 1.0);
  EXPECT_STREQ(palette_[0].name, "Background");
  std::snprintf(old_line, sizeof old_line, "%-22s%-11s%s\n", "whatever", "400.0", "1.0  1.0  0");
  EXPECT_EQ(Load(Write("old2.cdf", "date\n            COLOR DEFINITION FILE\n" + std::string(old_line)), palette_.data()),
            COLOR_ERR_OUT_OF_RANGE);
}

TEST_F(ColourFiles, ModelConversionsAtTheEdges) {
  struct Case {
    int from, to;
    double in[3];
    double out[3];
  };
  const double half16 = 32767.0 / 65535.0;
  const Case cases[] = {
      {UICO_MODEL_HSV, UICO_MODEL_RGB, {0, 1, 1}, {1, 0, 0}},
      {UICO_MODEL_HSV, UICO_MODEL_RGB, {360, 1, 1}, {1, 0, 0}},
      {UICO_MODEL_HSV, UICO_MODEL_RGB, {240, 0, 0.5}, {half16, half16, half16}},  // no saturation: grey
      {UICO_MODEL_HLS, UICO_MODEL_RGB, {120, 0.5, 1}, {0, 1, 0}},
      {UICO_MODEL_RGB, UICO_MODEL_RGB, {0.5, 0, 1}, {half16, 0, 1}},  // through 16 bits
      {UICO_MODEL_RGB, UICO_MODEL_HSV, {0, 0, 1}, {240, 1, 1}},
      {UICO_MODEL_RGB, UICO_MODEL_HSV, {0, 0, 0}, {0, 0, 0}},
      {UICO_MODEL_RGB, UICO_MODEL_HLS, {1, 1, 0}, {60, 0.5, 1}},
      {UICO_MODEL_RGB, UICO_MODEL_HLS, {0.5, 0.5, 0.5}, {0, half16, 0}},
  };
  for (const Case& c : cases) {
    UICO_parms_t parms{c.from, c.to, {c.in[0], c.in[1], c.in[2]}, {-1, -1, -1}, {0, 0, 0}};
    UICO_model_to_model(&parms);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(parms.output[i], c.out[i], 1e-9) << c.from << "->" << c.to << " " << c.in[0] << " [" << i << "]";
    }
  }
  const double red[3] = {1, 0, 0};
  EXPECT_EQ(UICO_ask_closest_color(UICO_MODEL_RGB, red, 1), 186);
  EXPECT_EQ(UICO_ask_closest_color(UICO_MODEL_RGB, red, 0), 0);
  const double hsv_red[3] = {360, 1, 1};
  EXPECT_EQ(UICO_ask_closest_color(UICO_MODEL_HSV, hsv_red, 1), 186);
  const double background[3] = {0.8235294, 0.8313725, 0.8392157};
  EXPECT_NE(UICO_ask_closest_color(UICO_MODEL_RGB, background, 1), 0) << "colour 0 is never chosen";
  double hsv[3];
  char* label = nullptr;
  UICO_ask_color(211, UICO_MODEL_HSV, &label, hsv);
  EXPECT_STREQ(label, "211 (Blue)");
  UICO_free_label(label);
  EXPECT_NEAR(hsv[0], 240, 1e-9);
  // Setting in a model writes the part's table.
  const double green_hls[3] = {120, 0.25, 1};
  UICO_set_color(40, UICO_MODEL_HLS, "Forest", green_hls);
  EXPECT_EQ(Label(40, 3), "Forest");
  EXPECT_NEAR(Field(41, COLOR_FIELD_GREEN), 0.5, 1e-4);
}

// The customer file is read once at start-up, named by its default for the platform or by the
// plain default. It gives new parts their colours, colour 0 included: the graduated background
// applies only without one.
class ColourLoaders : public ColourTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void StartModule() override {
    dir_ = std::string(::testing::TempDir()) + "colour_loaders_" + std::to_string(::getpid());
    customer_ = dir_ + "_customer.cdf";
    std::ofstream(customer_) << TwoColourFile("Customer First", "0.2000000  0.3000000  0.4000000 0");
    PMAN_set_builtin("QK_default_shaded_background_type", "0");
    PMAN_set_builtin(GetParam(), customer_.c_str());
    SYSLOG_clear();
    COLOR_init_module();
    log_ = SYSLOG_ask_contents();
  }
  void TearDown() override {
    ColourTest::TearDown();
    PMAN_set_builtin(GetParam(), "");
    PMAN_set_builtin("QK_default_shaded_background_type", "1");
    std::remove(customer_.c_str());
  }
  std::string dir_, customer_, log_;
};

TEST_P(ColourLoaders, ACustomerFileGivesNewPartsTheirColours) {
  EXPECT_NE(log_.find("Customer CDF (Color Definition File) is defined as " + customer_ + " and loaded successfully."),
            std::string::npos);
  EXPECT_TRUE(COLOR_ask_customer_default_exists());
  char* name = COLOR_ask_customer_default_name();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name), customer_);
  SM_free(name);
  const COLOR_clr_data_t* palette = DISPLAY_ask_color_table(part_);
  EXPECT_STREQ(palette[1].name, "Customer First");
  EXPECT_EQ(palette[1].rgb[2], 0.4);
  EXPECT_EQ(palette[1].favorite, 0);
  EXPECT_STREQ(palette[2].name, "Pale Lemon") << "padded from the built-in palette";
  EXPECT_EQ(Field(1, COLOR_FIELD_RED), 0.0) << "the file's background, not the graduated one";
  EXPECT_FALSE(COLOR_ask_in_override());
}

INSTANTIATE_TEST_SUITE_P(PlainAndPlatformDefaults, ColourLoaders,
                         ::testing::Values("QK_default_cdf_file", "QK_default_cdf_file_WIN"));

// A customer file that does not load leaves the system palette in charge, and is not tried again.
class UnloadableCustomerFile : public ColourTest {
 protected:
  void StartModule() override {
    missing_ = std::string(::testing::TempDir()) + "no_such_customer_" + std::to_string(::getpid()) + ".cdf";
    PMAN_set_builtin("QK_default_cdf_file", missing_.c_str());
    SYSLOG_clear();
    COLOR_init_module();
    log_ = SYSLOG_ask_contents();
  }
  void TearDown() override {
    ColourTest::TearDown();
    PMAN_set_builtin("QK_default_cdf_file", "");
  }
  std::string missing_, log_;
};

TEST_F(UnloadableCustomerFile, TheSystemPaletteAnswersAndTheFileIsNotTriedAgain) {
  EXPECT_NE(log_.find("The Customer CDF (Color Definition File) " + missing_ +
                      " did not load successfully.\nReverting to the System CDF.\n"),
            std::string::npos)
      << log_;
  EXPECT_FALSE(COLOR_ask_customer_default_exists());
  EXPECT_EQ(COLOR_ask_customer_default_name(), nullptr);
  EXPECT_EQ(Label(1, 3), "White") << "the new part's table comes from the system palette";
  SYSLOG_clear();
  std::vector<COLOR_clr_data_t> palette(RM_max_color);
  char* name = nullptr;
  EXPECT_FALSE(UICO_ask_customer_default_color(palette.data(), &name));
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(SYSLOG_ask_contents(), "") << "a loader that failed stays off";
}

// The system file is looked up among the configuration directories; an override file named by
// the environment puts the module in override mode, where the part's table is left alone.
class SystemAndOverrideFiles : public ColourTest {
 protected:
  void StartModule() override {
    dir_ = std::string(::testing::TempDir()) + "colour_config_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir_ + "/qkii");
    std::ofstream(dir_ + "/qkii/qkcolor.cdf") << TwoColourFile("System One", "0.1000000  0.1000000  0.1000000");
    override_ = dir_ + "/override.cdf";
    std::ofstream(override_) << TwoColourFile("Override One", "0.9000000  0.9000000  0.9000000");
    setenv("QK_CONFIG_DIRS", ("/nonexistent;" + dir_).c_str(), 1);
    setenv("OVERRIDE_COLOR_DEFN_FILE", override_.c_str(), 1);
    SYSLOG_clear();
    COLOR_init_module();
    log_ = SYSLOG_ask_contents();
  }
  void TearDown() override {
    ColourTest::TearDown();
    unsetenv("QK_CONFIG_DIRS");
    unsetenv("OVERRIDE_COLOR_DEFN_FILE");
    std::filesystem::remove_all(dir_);
  }
  std::string dir_, override_, log_;
};

TEST_F(SystemAndOverrideFiles, TheSystemFileFillsTheSystemPaletteAndTheOverrideFileTheCurrentOne) {
  std::vector<COLOR_clr_data_t> system(RM_max_color);
  COLOR_copy_palette_by_type(system.data(), COLOR_PALETTE_SYSTEM);
  EXPECT_STREQ(system[1].name, "System One");
  EXPECT_STREQ(system[2].name, "Pale Lemon");
  EXPECT_FALSE(COLOR_ask_customer_default_exists());
  EXPECT_TRUE(COLOR_ask_in_override());
  std::vector<COLOR_clr_data_t> copy(RM_max_color);
  char* name = COLOR_ask_override_data(copy.data());
  EXPECT_EQ(std::string(name), override_);
  SM_free(name);
  EXPECT_STREQ(copy[1].name, "Override One");
  EXPECT_NE(log_.find("Override CDF, " + override_ + " has been loaded.\n"), std::string::npos) << log_;
  double rgb[3];
  COLOR_ask_color_value(1, rgb);
  EXPECT_EQ(rgb[0], 0.9);
  // The new part's table was made from the default palette, the system one.
  EXPECT_EQ(Label(1, 3), "System One");
  EXPECT_EQ(Field(2, COLOR_FIELD_RED), 0.1);
}

// Before the module starts the services answer from the compiled-in palette.
TEST(ColourServices, AnswerFromTheBuiltInPaletteBeforeTheModuleStarts) {
  COLOR__reset_module_for_tests();
  double rgb[3];
  char* label = nullptr;
  UICO_ask_color(186, UICO_MODEL_RGB, &label, rgb);
  EXPECT_STREQ(label, "186 (Red)");
  UICO_free_label(label);
  EXPECT_EQ(rgb[0], 1.0);
  EXPECT_EQ(rgb[1], 0.0);
  const double red[3] = {1, 0, 0};
  EXPECT_EQ(UICO_ask_closest_color(UICO_MODEL_RGB, red, 1), 186);
  try {
    UICO_ask_color(217, UICO_MODEL_RGB, nullptr, rgb);
    ADD_FAILURE() << "217 is outside the palette";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), ERROR_CODE_INTERNAL);
  }
}

}  // namespace
}  // namespace colour_test
