// The host's formatted channels: numbered channels, each on a unit of a scratch work file, into
// which the legacy approximation routines write chains of line and arc segments that their
// callers read back record by record, and the scratch units they sit on.
#pragma once

// One channel: its unit and the unit's record counter (the number of the last record read).
struct EV_fcp_s {
  int unit;
  int record;
};

// The channel table: channel c (from 1) is channels[c - 1]; channels given back inside the table
// wait on the free list for reuse. Both arrays are persistent host memory sized through
// ARRAY_chg_siz_area; `channel_size` and `free_size` are their room.
struct EV_fcp_table_s {
  int n_channels;
  int channel_size;
  EV_fcp_s* channels;
  int n_free;
  int free_size;
  int* free_list;
};

// Every segment record holds an integer kind and this many reals (unused ones 0).
constexpr int EV_FCP_SEGMENT_REALS = 15;
// Kinds of segment records: 0 ends the chain; 1 its start (start point, start direction, then 1
// for a closed chain, else 0); 2 a line (start and end point); 3 an arc (start and end angle,
// centre, radius, X axis, Y axis, normal).
constexpr int EV_FCP_END = 0;
constexpr int EV_FCP_START = 1;
constexpr int EV_FCP_LINE = 2;
constexpr int EV_FCP_ARC = 3;

// Statuses of the channel routines.
constexpr int EV_FCP_ERR_BAD_CHANNEL = 653011;  // no open channel of that number
constexpr int EV_FCP_ERR_BAD_RECORD = 653012;   // a kind outside 0 to 3 or more reals than a record holds

// The process's channel table.
EV_fcp_table_s* EV_ask_fcp_table();
// Opens a channel on a new scratch work file: the last channel of the free list when there is one,
// else a new channel at the end of the table. Answers 0 and the channel number.
int EV_open_fcp(int* channel);
// Writes one segment record at the end of the channel's file: the kind and the first `n` reals
// (the rest 0). Records are numbered from 1 in the order written.
int EV_write_fcp_segment(int channel, int kind, int n, const double* reals);
// Reads segment record `record` (from 1) of the channel: kind and EV_FCP_SEGMENT_REALS reals.
// Answers 0, a work-file status (4: no such record) or EV_FCP_ERR_BAD_CHANNEL.
int EV_read_fcp_segment(int channel, int record, int* kind, double reals[EV_FCP_SEGMENT_REALS]);

extern "C" {
// Creates a scratch work file of the name when there is none (emptied when there is) and opens it
// on a new scratch unit.
void wf101(const char* name, const int* length, int* unit, int* status);
// Closes the unit; a scratch unit's file is deleted with it when no other unit holds it open.
void wf131(const int* unit, int* status);
}
