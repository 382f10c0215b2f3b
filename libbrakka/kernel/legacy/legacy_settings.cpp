// Legacy settings and small utilities: scale factors, customer defaults into the legacy blocks,
// the image settings block, the default light, the legacy-language run test, record clean-up of
// a solid, and 16-bit values moved to and from host file channels (the point-set file among them).
#include <es_foreign_records.h>
#include <kora/es_geom_entities.h>
#include <kora/error.h>
#include <kora/fm_channels.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_display_settings.h>
#include <kora/modl.h>
#include <kora/rm_records.h>
#include <kora/solid_parameter.h>
#include <qx_settings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

BRAKKA_EXPORT QXPIX_common_s qxpix = {};

namespace {

constexpr int kChunk = 10;
constexpr double kMillimetre = 0.001;
constexpr double kInch = 0.0254;
constexpr int kDensityPerCubicMetre = 4;
constexpr double kDefaultDensity = 7832.0;
constexpr double kMinUndoSize = 2.0;
constexpr double kMaxUndoSize = 4095.0;
constexpr double kZeroLength = 1e-10;
constexpr int kPixels = 1;
constexpr int kBatchWidth = 256;
constexpr double kWordScale = 10000.0;
constexpr int kMaxWord = 32767;
constexpr int kMinWord = -32768;
constexpr const char* kUndoSizeAssertion =
    "Undo size customer default is greater than rolmax. If the customer default limit was raised then rolmax needs "
    "to be incremented also. Either that or there is some other unknown problem.";

// A real of the point set as a 16-bit word: the value times 10000, rounded; false when it does
// not fit.
bool ToWord(double value, int* word) {
  const double scaled = std::round(value * kWordScale);
  if (!std::isfinite(scaled) || scaled > kMaxWord || scaled < kMinWord) return false;
  *word = static_cast<int>(scaled);
  return true;
}

bool Fits(int value) { return value >= kMinWord && value <= kMaxWord; }

// The data record of the selection path: its length, the number of points, the two sample
// counts, the start and the end point of every element, the reals as words. Empty when a value
// does not fit a 16-bit word, or when the element count is not one the path can hold (a file of
// fewer points than the path claims would read back as another path).
std::vector<int> PathRecord() {
  const int n = selxip.n_elements;
  if (n < 0 || n > SELXIP_common_s::kMaxElements) return {};
  std::vector<int> record;
  record.reserve(3 * n + 7);
  record.push_back(3 * n + 7);
  record.push_back(n);
  record.push_back(selxip.last_samples);
  record.push_back(selxip.samples);
  if (!Fits(record[0]) || !Fits(selxip.last_samples) || !Fits(selxip.samples)) return {};
  int word = 0;
  for (int k = 0; k < 3; ++k) {
    if (!ToWord(selxip.start[k], &word)) return {};
    record.push_back(word);
  }
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) {
      if (!ToWord(selxip.elements[i].end[k], &word)) return {};
      record.push_back(word);
    }
  }
  return record;
}

}  // namespace

void qxsesf() {
  const double to_kernel = acom.word(ACOM_MEASUREMENT_SWITCH) == ACOM_MEASUREMENT_MILLIMETRES ? kMillimetre : kInch;
  qxsfac.model_to_kernel = to_kernel;
  qxsfac.kernel_to_model = 1.0 / to_kernel;
  int unit = 0;
  double density = 0.0;
  qxdens_read_units(&unit);
  qxdens_read_qkdens(&density);
  qxdens_set_qkdens(&unit, &density);
}

void qxicom() {
  for (int k = 0; k < 3; ++k) qxvcom.word(k) = cdcom.word(CDCOM_DISPLAY_SETTINGS + k);

  int unit = cdcom.word(CDCOM_DENSITY_UNIT);
  if (unit < 1 || unit > 4) unit = 1;
  const double density = std::fabs(cdcom.real(CDCOM_DENSITY));
  if (density > 0.0) {
    qxdens_set_qkdens(&unit, &density);
  } else {
    const int per_cubic_metre = kDensityPerCubicMetre;
    const double steel = kDefaultDensity;
    qxdens_set_qkdens(&per_cubic_metre, &steel);
    qxdens_set_units(&unit);
  }

  double undo = std::max(cdcom.real(CDCOM_UNDO_SIZE), kMinUndoSize);
  if (undo > kMaxUndoSize) {
    ERROR_note(__FILE__, __LINE__, "%s", kUndoSizeAssertion);
    undo = kMaxUndoSize;
  }
  qgwrld.rollback_size = undo;
  qgwrld.legacy_parameter_7 = cdcom.word(CDCOM_WORLD_SWITCH) != 2 ? 1 : 0;
}

void QX_ask_default_light_source(double direction[3]) {
  double angles[3];
  dsp535(angles);
  double length = 0.0;
  for (int k = 0; k < 3; ++k) {
    direction[k] = -std::cos(angles[k]);
    length += direction[k] * direction[k];
  }
  length = std::sqrt(length);
  if (length <= kZeroLength) {
    direction[0] = direction[1] = 0.0;
    direction[2] = 1.0;
    return;
  }
  for (int k = 0; k < 3; ++k) direction[k] /= length;
}

void qxipix() {
  const double shading[8] = {20.0, 0.5, 0.9, 0.6, 0.25, 0.6, 0.6, 0.6};
  std::copy(shading, shading + 8, qxpix.shading);
  for (auto& table : qxpix.lights) {
    for (auto& entry : table) std::fill(entry, entry + 8, 1.0);
  }
  QX_ask_default_light_source(qxpix.lights[0][0]);
  qxpix.ambient = 0.3;
  qxpix.modes[0] = 1;
  qxpix.modes[1] = 2;
  qxpix.modes[2] = 1;

  double width = 0.0, height = 0.0;
  DSS_DVC_ask_device_dimension(DSS_DVC_ask_default_window(), kPixels, &width, &height);
  qxpix.width = ftisql(&width);
  qxpix.height = ftisql(&height);
  const bool batch = SCRIPTOR_in_batch();
  if (batch) {
    // A batch image keeps the window's proportions at a fixed width.
    const double scaled = width > 0.0 ? height * kBatchWidth / width : kBatchWidth;
    qxpix.width = kBatchWidth;
    qxpix.height = ftisql(&scaled);
  }
  qxpix.batch = batch ? 7 : -1;
}

int qxscriptor() {
  return ACOM_ask_in_scriptor() || acom.word(ACOM_RUN_MODE) == ACOM_RUN_MODE_PROGRAM ? 1 : 0;
}

void qxhack(const unsigned int* entity, const int* mode) {
  if (*mode == 0) {
    const int code = QXHACK_RECORD_CODE;
    const int first = 1;
    const int count = rm503(entity, &code);
    for (int i = 0; i < count; ++i) rm310(entity, &code, &first);
  } else if (*mode == 1) {
    es7070(entity);
  }
}

void qxrshort(const int* channel, const int* count, int* values, int* status) {
  *status = 0;
  int16_t buffer[kChunk];
  for (int done = 0; done < *count && *status >= 0; done += kChunk) {
    const int n = std::min(kChunk, *count - done);
    fm1107(channel, &n, buffer, status);
    if (*status < 0) break;
    for (int i = 0; i < n; ++i) values[done + i] = buffer[i];
  }
}

void qxwshort(const int* channel, const int* count, const int* values, int* status) {
  *status = 0;
  int16_t buffer[kChunk];
  for (int done = 0; done < *count && *status >= 0; done += kChunk) {
    const int n = std::min(kChunk, *count - done);
    for (int i = 0; i < n; ++i) buffer[i] = static_cast<int16_t>(static_cast<uint16_t>(values[done + i] & 0xFFFF));
    fm1207(channel, &n, buffer, status);
  }
}

void qxshop(int* status) {
  *status = 0;
  // Every value must fit its 16-bit word: a wrapped coordinate or length would be read back as
  // another point set without any sign of the fault.
  const std::vector<int> data = PathRecord();
  if (data.empty()) {
    *status = QXSHOP_ERR_OUT_OF_RANGE;
    return;
  }

  char directory[256], name[64], spec[sizeof selxip.file_spec];
  env_ftn_translate_variable("QKII_TMP_DIR", directory, sizeof directory, status);
  if (*status < 0) return;
  fm1811(directory, name, sizeof name, status);
  if (*status < 0) return;
  const int file_type = FM_TYPE_POINT_SET;
  fm1860(directory, name, &file_type, spec, sizeof spec, status);
  if (*status < 0) return;
  const int mode = FM_MODE_NEW;
  int channel = 0;
  fm1000(spec, &mode, &file_type, &channel, status);
  if (*status < 0) return;
  selxip.file_unit = channel;
  std::memcpy(selxip.file_spec, spec, sizeof spec);

  const int header[8] = {8, 0, 1, 0, 0, 0, 0, 0};
  const int second[7] = {7, 0, 0, 0, 0, 0, 0};
  const struct {
    const int* words;
    int count;
  } records[3] = {{header, 8}, {second, 7}, {data.data(), static_cast<int>(data.size())}};
  for (int r = 0; r < 3; ++r) {
    qxwshort(&channel, &records[r].count, records[r].words, status);
    if (*status < 0) return;
    fm1310(&channel, &selxip.record_ends[r], status);
    if (*status < 0) return;
  }
}
