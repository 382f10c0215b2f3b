// The host's formatted channels on scratch work files: the channel table with its free list, the
// segment records written and read through it, and the scratch units that take their file with
// them when closed.
#include <kora/array_area.h>
#include <kora/fcp_channels.h>
#include <kora/work_files.h>

#include <map>
#include <string>

namespace {

struct ScratchUnits {
  std::map<int, std::string> names;  // scratch unit -> its file
  int next_file = 1;
};

ScratchUnits& S() {
  static ScratchUnits s;
  return s;
}

EV_fcp_s* Channel(int channel) {
  EV_fcp_table_s* t = EV_ask_fcp_table();
  if (channel < 1 || channel > t->n_channels || t->channels[channel - 1].unit == 0) return nullptr;
  return &t->channels[channel - 1];
}

int Length(const std::string& name) { return static_cast<int>(name.size()); }

}  // namespace

EV_fcp_table_s* EV_ask_fcp_table() {
  static EV_fcp_table_s table{0, 0, nullptr, 0, 0, nullptr};
  return &table;
}

int EV_open_fcp(int* channel) {
  if (channel == nullptr) return WF_STATUS_bad_argument;
  *channel = 0;
  const std::string name = "FCP" + std::to_string(S().next_file++);
  const int length = Length(name);
  int unit = 0, status = 0;
  wf101(name.c_str(), &length, &unit, &status);
  if (status != 0) return status;
  EV_fcp_table_s* t = EV_ask_fcp_table();
  int c = 0;
  if (t->n_free > 0) {
    c = t->free_list[--t->n_free];
  } else {
    if (t->n_channels == t->channel_size) {
      void* area = t->channels;
      const int grown = t->channel_size + 10;
      if (const int code = ARRAY_chg_siz_area(&area, t->channel_size, grown, sizeof(EV_fcp_s)); code != 0) {
        wf131(&unit, &status);
        return code;
      }
      t->channels = static_cast<EV_fcp_s*>(area);
      t->channel_size = grown;
    }
    c = ++t->n_channels;
  }
  t->channels[c - 1] = EV_fcp_s{unit, 0};
  *channel = c;
  return 0;
}

int EV_write_fcp_segment(int channel, int kind, int n, const double* reals) {
  EV_fcp_s* c = Channel(channel);
  if (c == nullptr) return EV_FCP_ERR_BAD_CHANNEL;
  if (kind < EV_FCP_END || kind > EV_FCP_ARC || n < 0 || n > EV_FCP_SEGMENT_REALS || (n > 0 && reals == nullptr)) {
    return EV_FCP_ERR_BAD_RECORD;
  }
  double values[EV_FCP_SEGMENT_REALS] = {};
  for (int i = 0; i < n; ++i) values[i] = reals[i];
  const int end = WF_ask_n_records(c->unit), one = 1, many = EV_FCP_SEGMENT_REALS;
  int status = 0;
  wf241(&c->unit, &end, &status);
  if (status == 0) wf222(&c->unit, &one, &kind, &status);
  if (status == 0) wf223(&c->unit, &many, values, &status);
  return status;
}

int EV_read_fcp_segment(int channel, int record, int* kind, double reals[EV_FCP_SEGMENT_REALS]) {
  EV_fcp_s* c = Channel(channel);
  if (c == nullptr) return EV_FCP_ERR_BAD_CHANNEL;
  if (kind == nullptr || reals == nullptr) return WF_STATUS_bad_argument;
  if (record < 1) return WF_STATUS_end_of_file;
  const int position = 2 * (record - 1), one = 1, many = EV_FCP_SEGMENT_REALS;
  int status = 0;
  wf241(&c->unit, &position, &status);
  if (status == 0) wf212(&c->unit, &one, kind, &status);
  if (status == 0) wf213(&c->unit, &many, reals, &status);
  return status;
}

void wf101(const char* name, const int* length, int* unit, int* status) {
  int code = 0;
  wf110(name, length, &code);
  if (code == WF_STATUS_open || code == WF_STATUS_bad_argument) {
    if (status) *status = code;
    return;
  }
  wf100(name, length, &code);
  if (code == 0) wf120(name, length, unit, &code);
  if (code == 0) S().names[*unit] = std::string(name, static_cast<size_t>(*length));
  if (status) *status = code;
}

void wf131(const int* unit, int* status) {
  int code = 0;
  wf130(unit, &code);
  if (code == 0) {
    auto it = S().names.find(*unit);
    if (it != S().names.end()) {
      const int length = Length(it->second);
      int gone = 0;
      wf110(it->second.c_str(), &length, &gone);  // still open on another unit: kept
      S().names.erase(it);
    }
  }
  if (status) *status = code;
}
