// Legacy settings and small utilities: scale factors and customer defaults into the legacy
// blocks, the image settings block and default light, the legacy-language run test, 16-bit values
// on file channels, and the point-set file of the selection path.
#include <gtest/gtest.h>
#include <kora/fm_channels.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_display_settings.h>
#include <kora/legacy_errors.h>
#include <kora/modl.h>
#include <kora/solid_parameter.h>
#include <kora/syslog.h>
#include <qx_settings.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the legacy settings routines through their global blocks: a test fills words of acom, cdcom
// or selxip, or sets the display defaults, calls a routine without passing it these inputs, and
// then reads the results from other blocks or from a file. The blocks outlive a test, so the
// fixture copies six of them beforehand and puts them back afterwards. Display settings and the
// script flags are reset instead of saved. TempDir and WordsOf serve the tests that write files:
// one redirects the temporary directory, the other reads a written file back as 16-bit words.
class LegacySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_acom_ = acom;
    saved_cdcom_ = cdcom;
    saved_scale_ = qxsfac;
    saved_density_ = qxdens;
    saved_world_ = qgwrld;
    saved_path_ = selxip;
    LEGACY_display_settings_reset();
    // Two tests search the log for the undo message, one for its absence, so text left by an
    // earlier test would mislead them.
    SYSLOG_clear();
  }
  void TearDown() override {
    acom = saved_acom_;
    cdcom = saved_cdcom_;
    qxsfac = saved_scale_;
    qxdens = saved_density_;
    qgwrld = saved_world_;
    selxip = saved_path_;
    LEGACY_display_settings_reset();
    // Tests switch these flags on and may end early; a batch flag left on would change the image
    // size qxipix computes in a later test.
    SCRIPTOR_set_running(false);
    SCRIPTOR_set_batch(false);
  }

  LEGACY_common_s<4864> saved_acom_;
  LEGACY_common_s<2048> saved_cdcom_;
  QXSFAC_common_s saved_scale_;
  QXDENS_common_s saved_density_;
  QG_world_s saved_world_;
  SELXIP_common_s saved_path_;
};

TEST_F(LegacySettingsTest, ScaleFactorsFollowThePartUnitsAndKeepTheDensity) {
  const int unit = 2;
  const double density = 0.28;
  // Set before the two qxsesf calls, so that the checks at the end show that neither call touched
  // the density block.
  qxdens_set_qkdens(&unit, &density);
  acom.word(ACOM_MEASUREMENT_SWITCH) = ACOM_MEASUREMENT_MILLIMETRES;
  qxsesf();
  EXPECT_DOUBLE_EQ(qxsfac.model_to_kernel, 0.001);
  EXPECT_DOUBLE_EQ(qxsfac.kernel_to_model, 1000.0);
  acom.word(ACOM_MEASUREMENT_SWITCH) = ACOM_MEASUREMENT_INCHES;
  qxsesf();
  EXPECT_DOUBLE_EQ(qxsfac.model_to_kernel, 0.0254);
  EXPECT_DOUBLE_EQ(qxsfac.kernel_to_model, 1.0 / 0.0254);
  EXPECT_EQ(qxdens.unit, 2);
  EXPECT_DOUBLE_EQ(qxdens.density, 0.28);
}

TEST_F(LegacySettingsTest, CustomerDefaultsGoToTheLegacyBlocks) {
  struct Case {
    const char* what;
    int unit;
    double density;
    double undo;
    int world_switch;
    int expected_unit;
    double expected_density;  // in the expected unit
    double expected_undo;
    // In the rows below, world switches 0 and 1 give 1 here and switch 2 gives 0.
    unsigned expected_parameter_7;
  };
  // 7832 kg/m^3 in kg/mm^3 and in pounds per cubic inch.
  const double steel_per_mm3 = 7832.0 / 1e9;
  // Cubic metres per cubic inch over kilograms per pound: 7832 * 1.6387e-5 / 0.45359 is about
  // 0.283.
  const double steel_per_in3 = 7832.0 * (0.0254 * 0.0254 * 0.0254) / 0.45359237;
  const Case cases[] = {
      {"a density in its unit", 4, 2700.0, 100.0, 0, 4, 2700.0, 100.0, 1},
      {"a negative density becomes its magnitude", 3, -5.0, 100.0, 2, 3, 5.0, 100.0, 0},
      {"no density: steel in the chosen unit", 1, 0.0, 100.0, 1, 1, steel_per_mm3, 100.0, 1},
      {"no density, inches", 2, 0.0, 100.0, 1, 2, steel_per_in3, 100.0, 1},
      {"a unit code out of range is 1", 9, 1e-6, 100.0, 1, 1, 1e-6, 100.0, 1},
      {"an undo size below 2", 4, 1.0, 1.0, 1, 4, 1.0, 2.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cdcom.word(CDCOM_DENSITY_UNIT) = c.unit;
    cdcom.real(CDCOM_DENSITY) = c.density;
    cdcom.real(CDCOM_UNDO_SIZE) = c.undo;
    cdcom.word(CDCOM_WORLD_SWITCH) = c.world_switch;
    // Built from the raw unit code, so neighbouring rows differ and words left by the previous row
    // would fail. The row with code 9 expects 90, 91 and 92 although its density unit becomes 1.
    for (int k = 0; k < 3; ++k) cdcom.word(CDCOM_DISPLAY_SETTINGS + k) = 10 * c.unit + k;
    qxicom();
    EXPECT_EQ(qxdens.unit, c.expected_unit);
    // The tolerance is relative because the expected densities run from 1e-6 to 2700.
    EXPECT_NEAR(qxdens.density, c.expected_density, 1e-12 * c.expected_density);
    EXPECT_DOUBLE_EQ(qgwrld.rollback_size, c.expected_undo);
    EXPECT_EQ(qgwrld.legacy_parameter_7, c.expected_parameter_7);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(qxvcom.word(k), 10 * c.unit + k);
  }
  // No row asks for more than 100, so the limit message must not have been written.
  EXPECT_EQ(SYSLOG_ask_contents().find("rolmax"), std::string::npos);
}

TEST_F(LegacySettingsTest, AnUndoSizeAboveTheRollbackLimitIsCutAndReported) {
  cdcom.word(CDCOM_DENSITY_UNIT) = 1;
  cdcom.real(CDCOM_DENSITY) = 1e-6;
  // Unit 1 with a positive density is taken as it stands, which leaves the undo size as the one
  // value to be adjusted.
  cdcom.real(CDCOM_UNDO_SIZE) = 5000.0;
  qxicom();
  EXPECT_DOUBLE_EQ(qgwrld.rollback_size, 4095.0);
  EXPECT_NE(SYSLOG_ask_contents().find("Undo size customer default is greater than rolmax."), std::string::npos);
}

TEST_F(LegacySettingsTest, DefaultLightIsMinusTheCosinesUnitised) {
  struct Case {
    const char* what;
    double angles[3];
    double expected[3];
  };
  // The cosine of h is about 6e-17 in floating point, not 0. The row with three such angles must
  // therefore count as having no direction and give the z axis; unitising the residue would give a
  // diagonal. For pi/3, pi/3, h the negated cosines are -0.5, -0.5, 0 with length sqrt(0.5), hence
  // -r, -r, 0.
  const double h = 1.5707963267948966, pi = 3.141592653589793, r = std::sqrt(0.5);
  const Case cases[] = {
      {"down the z axis", {h, h, pi}, {0, 0, 1}},
      {"against x", {0.0, h, h}, {-1, 0, 0}},
      {"between -x and -y", {pi / 3, pi / 3, h}, {-r, -r, 0}},
      {"no direction at all", {h, h, h}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DSP_set_light_angles(c.angles);
    // No expected component is 9, so an output left unwritten fails.
    double direction[3] = {9, 9, 9};
    QX_ask_default_light_source(direction);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(direction[k], c.expected[k], 1e-12);
  }
}

TEST_F(LegacySettingsTest, ImageBlockTakesItsDefaultsAndTheWindowSize) {
  // These angles give (-1, 0, 0), which differs from the z axis used when there is no direction,
  // so the light must come from the settings.
  const double angles[3] = {0.0, 1.5707963267948966, 1.5707963267948966};
  DSP_set_light_angles(angles);
  DSS_DVC_set_default_window_size(1000.4, 600.0);
  qxipix();
  const double shading[8] = {20.0, 0.5, 0.9, 0.6, 0.25, 0.6, 0.6, 0.6};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(qxpix.shading[i], shading[i]) << i;
  EXPECT_NEAR(qxpix.lights[0][0][0], -1.0, 1e-12);
  EXPECT_NEAR(qxpix.lights[0][0][1], 0.0, 1e-12);
  EXPECT_NEAR(qxpix.lights[0][0][2], 0.0, 1e-12);
  for (int t = 0; t < 2; ++t) {
    for (int e = 0; e < 6; ++e) {
      // The first three values of entry [0][0] hold the light direction checked above; the
      // remaining slots are 1.
      for (int i = (t == 0 && e == 0) ? 3 : 0; i < 8; ++i) EXPECT_DOUBLE_EQ(qxpix.lights[t][e][i], 1.0);
    }
  }
  EXPECT_DOUBLE_EQ(qxpix.ambient, 0.3);
  EXPECT_EQ(qxpix.modes[0], 1);
  EXPECT_EQ(qxpix.modes[1], 2);
  EXPECT_EQ(qxpix.modes[2], 1);
  EXPECT_EQ(qxpix.width, 1000);
  EXPECT_EQ(qxpix.height, 600);
  EXPECT_EQ(qxpix.batch, -1);

  // In batch the image is 256 pixels wide in the window's proportions: 600 * 256 / 1000.4.
  SCRIPTOR_set_batch(true);
  qxipix();
  EXPECT_EQ(qxpix.width, 256);
  // The quotient is 153.54, so the height is rounded; cutting the fraction would give 153.
  EXPECT_EQ(qxpix.height, 154);
  EXPECT_EQ(qxpix.batch, 7);
}

TEST_F(LegacySettingsTest, ScriptorTestReadsTheRunAndTheRunModeWord) {
  // With the word at 0, the running flag alone decides the next two answers.
  acom.word(ACOM_RUN_MODE) = 0;
  EXPECT_EQ(qxscriptor(), 0);
  SCRIPTOR_set_running(true);
  EXPECT_EQ(qxscriptor(), 1);
  SCRIPTOR_set_running(false);
  acom.word(ACOM_RUN_MODE) = ACOM_RUN_MODE_PROGRAM;
  EXPECT_EQ(qxscriptor(), 1);
  // A nonzero word is not enough: it has to be the program mode value.
  acom.word(ACOM_RUN_MODE) = 1;
  EXPECT_EQ(qxscriptor(), 0);
}

// A scratch directory named by QKII_TMP_DIR for the scope of a test.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/qxsettingsXXXXXX";
    path_ = ::mkdtemp(pattern);
    const char* old = std::getenv("QKII_TMP_DIR");
    // Keeps an unset variable apart from an empty one, so that the destructor can restore either
    // state.
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("QKII_TMP_DIR", path_.c_str(), 1);
  }
  ~TempDir() {
    if (had_) {
      ::setenv("QKII_TMP_DIR", old_.c_str(), 1);
    } else {
      ::unsetenv("QKII_TMP_DIR");
    }
    // The overload with an error code reports failure without throwing a filesystem error, which
    // would end the program if it left a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  // Counts regular files directly in the directory; subdirectories are neither counted nor
  // entered.
  int files() const {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(path_)) n += entry.is_regular_file() ? 1 : 0;
    return n;
  }

 private:
  std::string path_, old_;
  bool had_ = false;
};

// Reads words in the host's byte order up to the first incomplete one. A file that cannot be
// opened gives an empty vector.
std::vector<int16_t> WordsOf(const std::string& spec) {
  std::ifstream in(spec, std::ios::binary);
  std::vector<int16_t> words;
  int16_t w = 0;
  while (in.read(reinterpret_cast<char*>(&w), sizeof w)) words.push_back(w);
  return words;
}

TEST_F(LegacySettingsTest, ShortValuesMoveInChunksOfTenWithTheirSign) {
  TempDir dir;
  const std::string spec = dir.path() + "/words";
  int channel = 0, status = 0;
  const int replace = FM_MODE_REPLACE, read = FM_MODE_READ, type = 0;
  fm1000(spec.c_str(), &replace, &type, &channel, &status);
  ASSERT_EQ(status, 0);
  std::vector<int> values(25);
  // Runs from -1000 to 1400 in steps of 100, so index 10 holds 0.
  for (int i = 0; i < 25; ++i) values[i] = i * 100 - 1000;
  values[3] = 0xFFFF;    // low 16 bits all set
  values[7] = 70000;     // only the low 16 bits go: 4464
  values[24] = -32768;
  const int count = 25;
  // Reset after the open, so the count covers the transfer itself: 25 values go as 10 + 10 + 5,
  // which is 3 calls.
  FM_reset_channel_counts();
  qxwshort(&channel, &count, values.data(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(FM_ask_word_calls(true), 3);
  fm1020(&channel, &status);

  fm1000(spec.c_str(), &read, &type, &channel, &status);
  ASSERT_EQ(status, 0);
  // 12345 is not among the written values, so an element the read skipped would stand out.
  std::vector<int> back(25, 12345);
  qxrshort(&channel, &count, back.data(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(FM_ask_word_calls(false), 3);
  // The sixteen set bits of 0xFFFF are read as a signed value and widened to -1, not 65535.
  EXPECT_EQ(back[3], -1);
  EXPECT_EQ(back[7], 4464);
  EXPECT_EQ(back[24], -32768);
  EXPECT_EQ(back[10], 0);
  EXPECT_EQ(back[0], -1000);

  // Past the end the channel's status stops the loop and comes back.
  const int more = 12;
  std::vector<int> extra(12, 7);
  qxrshort(&channel, &more, extra.data(), &status);
  EXPECT_EQ(status, FM_ERR_END);
  const int none = 0;
  // Status still holds the end error from the call before, so 0 shows that an empty request writes
  // its own status.
  qxrshort(&channel, &none, extra.data(), &status);
  EXPECT_EQ(status, 0);
  fm1020(&channel, &status);
}

TEST_F(LegacySettingsTest, PointSetFileHoldsThePathInThreeRecords) {
  TempDir dir;
  selxip = SELXIP_common_s{};
  selxip.start[0] = 0.1;
  selxip.start[1] = -0.2;
  selxip.start[2] = 0.00004;  // rounds to 0
  selxip.n_elements = 2;
  // Coordinates are stored as ten-thousandths: 3.2767 becomes 32767, the largest 16-bit value, and
  // 2.00005, scaled to 20000.5, goes up to 20001.
  const double ends[2][3] = {{1.5, 0.0, -3.2767}, {3.2767, 2.00005, 0.0}};
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 3; ++k) selxip.elements[i].end[k] = ends[i][k];
  }
  selxip.last_samples = 4;
  selxip.samples = 9;
  // qxshop returns with its channel still open and the unit in selxip.file_unit, so the count must
  // rise by one and the test has to close the channel.
  const int open_before = FM_ask_open_channels();
  int status = -99;
  qxshop(&status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(FM_ask_open_channels(), open_before + 1);
  ASSERT_NE(selxip.file_unit, 0);
  const std::string spec = selxip.file_spec;
  EXPECT_EQ(fs::path(spec).parent_path(), fs::path(dir.path()));
  EXPECT_EQ(fs::path(spec).extension(), ".pts");
  // Record ends in bytes: 8 words, 7 more, then 3 * 2 + 7 more.
  EXPECT_EQ(selxip.record_ends[0], 16);
  // The ends accumulate at two bytes a word: 16, then 16 + 14 = 30, then 30 + 26 = 56.
  EXPECT_EQ(selxip.record_ends[1], 30);
  EXPECT_EQ(selxip.record_ends[2], 56);
  int close_status = 0;
  fm1020(&selxip.file_unit, &close_status);
  // Each record begins with its length in words, counting that word: the third has 4 leading
  // words, 3 for the start and 3 for each of the 2 element ends, 13 in all.
  const std::vector<int16_t> expected = {8,  0,    1,     0,  0, 0, 0, 0,       // header
                                         7,  0,    0,     0,  0, 0, 0,          // second record
                                         13, 2,    4,     9,                    // length, points, samples
                                         1000, -2000, 0,                        // start
                                         15000, 0, -32767, 32767, 20001, 0};   // element ends
  EXPECT_EQ(WordsOf(spec), expected);
}

TEST_F(LegacySettingsTest, PointSetThatDoesNotFitSixteenBitsIsRefusedBeforeAnyFile) {
  TempDir dir;
  struct Case {
    const char* what;
    double start_x;
    double end_z;
    int samples;
    // Rows that omit the count get one element, which brings end_z into the path.
    int elements = 1;
  };
  // The bounds apply to scaled values: 3.2768 gives 32768, one above the 16-bit maximum, and
  // -3.27685 gives -32768.5, below the minimum of -32768.
  const Case cases[] = {
      {"a coordinate above 3.2767", 0.0, 3.2768, 1},
      {"a coordinate below -3.2768", -3.27685, 0.0, 1},
      {"a sample count above 32767", 0.0, 0.0, 40000},
      {"a coordinate that is no number", std::nan(""), 0.0, 1},
      {"more elements than the path holds", 0.0, 0.0, 1, SELXIP_common_s::kMaxElements + 1},
      {"a negative element count", 0.0, 0.0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    selxip = SELXIP_common_s{};
    selxip.start[0] = c.start_x;
    selxip.n_elements = c.elements;
    selxip.elements[0].end[2] = c.end_z;
    selxip.samples = c.samples;
    int status = 0;
    qxshop(&status);
    EXPECT_EQ(status, QXSHOP_ERR_OUT_OF_RANGE);
    EXPECT_EQ(selxip.file_unit, 0);
    // One directory serves all rows, so a file left behind by any refusal also fails the rows
    // after it.
    EXPECT_EQ(dir.files(), 0);
  }
}

TEST_F(LegacySettingsTest, PointSetWithoutATemporaryDirectoryFails) {
  const char* old = std::getenv("QKII_TMP_DIR");
  // Copied before unsetenv, since changing the environment may invalidate the pointer from getenv;
  // afterwards that pointer is only tested for null.
  const std::string saved = old ? old : "";
  ::unsetenv("QKII_TMP_DIR");
  selxip = SELXIP_common_s{};
  int status = 0;
  qxshop(&status);
  // EXPECT rather than ASSERT lets a failing check continue to the line that restores the
  // variable.
  EXPECT_LT(status, 0);
  EXPECT_EQ(selxip.file_unit, 0);
  if (old) ::setenv("QKII_TMP_DIR", saved.c_str(), 1);
}

}  // namespace
