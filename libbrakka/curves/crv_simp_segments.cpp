// Reading the segment records of a simplified curve chain from the host's formatted channels, and
// giving the channels back.
#include <crv_simp.h>
#include <kora/array_area.h>
#include <kora/fcp_channels.h>

namespace {

EV_fcp_s* OpenChannel(int channel) {
  EV_fcp_table_s* t = EV_ask_fcp_table();
  if (channel < 1 || channel > t->n_channels || t->channels[channel - 1].unit == 0) return nullptr;
  return &t->channels[channel - 1];
}

}  // namespace

int CRV_SIMP_read_segment(int channel, int* kind, double* reals) {
  if (kind == nullptr || reals == nullptr) return 0;
  *kind = EV_FCP_END;
  EV_fcp_s* c = OpenChannel(channel);
  if (c == nullptr) return 0;
  ++c->record;
  int read = EV_FCP_END;
  if (EV_read_fcp_segment(channel, c->record, &read, reals) != 0) return 0;
  *kind = read;
  return read != EV_FCP_END ? 1 : 0;
}

int CRV_SIMP_read_segment_ftn(const int* channel, int* kind, double* reals) {
  if (channel == nullptr) {
    if (kind != nullptr) *kind = EV_FCP_END;
    return 0;
  }
  return CRV_SIMP_read_segment(*channel, kind, reals);
}

void CRV_SIMP_free_segments(int channel) {
  if (channel == 0) return;
  EV_fcp_s* c = OpenChannel(channel);
  // A channel given back twice would sit on the free list twice and be handed to two writers.
  if (c == nullptr) return;
  int unit = c->unit;
  *c = EV_fcp_s{0, 0};
  EV_fcp_table_s* t = EV_ask_fcp_table();
  if (channel == t->n_channels) {
    --t->n_channels;
  } else {
    if (t->n_free == t->free_size) {
      void* area = t->free_list;
      if (ARRAY_chg_siz_area(&area, t->free_size, t->free_size + 1, sizeof(int)) == 0) {
        t->free_list = static_cast<int*>(area);
        ++t->free_size;
      }
    }
    if (t->n_free < t->free_size) t->free_list[t->n_free++] = channel;
  }
  int status = 0;
  wf131(&unit, &status);
}
