// A frustrum held in memory for the kernel's tests: files by guise and key, counted start and
// stop callbacks, counted memory callbacks, and a disk that can be made to fill up.
#pragma once

#include <gemkor/gemkor.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace memfru {

struct State {
  int starts = 0;
  int stops = 0;
  int allocs = 0;
  int frees = 0;
  std::map<std::pair<int, std::string>, std::string> files;
  std::map<std::pair<int, std::string>, int> formats;
  // Open channels: guise, key, data being written or read, read position, writing.
  struct Channel {
    int guise = 0;
    std::string key;
    std::string data;
    size_t pos = 0;
    bool writing = false;
  };
  std::map<int, Channel> channels;
  int next_channel = 1;
  long disk_left = -1;  // bytes that still fit; -1 unlimited
};

inline State& S() {
  static State s;
  return s;
}

inline void fstart(int* ifail) {
  ++S().starts;
  *ifail = 0;
}
inline void fnop(int* ifail) { *ifail = 0; }
inline void fstop(int* ifail) {
  ++S().stops;
  *ifail = 0;
}
inline void fmallo(int* nbytes, char** memory, int* ifail) {
  ++S().allocs;
  *memory = static_cast<char*>(std::malloc(static_cast<size_t>(*nbytes)));
  *ifail = *memory ? 0 : QW_FRU_no_memory;
}
inline void fmfree(int*, char** memory, int* ifail) {
  ++S().frees;
  std::free(*memory);
  *ifail = 0;
}
inline void ffoprd(const int* guise, const int* format, const char* name, const int* name_length, const int*,
                   int* channel, int64_t* start, int* ifail) {
  std::string key(name, static_cast<size_t>(*name_length));
  auto it = S().files.find({*guise, key});
  if (it == S().files.end()) {
    *ifail = QW_FRU_not_found;
    return;
  }
  (void)format;  // a stream read in the other format must be refused by the kernel itself
  int c = S().next_channel++;
  S().channels[c] = State::Channel{*guise, key, it->second, 0, false};
  *channel = c;
  *start = 0;
  *ifail = 0;
}
inline void ffopwr(const int* guise, const int* format, const char* name, const int* name_length, const char*,
                   const int*, const int*, int* channel, int* ifail) {
  std::string key(name, static_cast<size_t>(*name_length));
  int c = S().next_channel++;
  S().channels[c] = State::Channel{*guise, key, "", 0, true};
  S().formats[{*guise, key}] = *format;
  *channel = c;
  *ifail = 0;
}
inline void ffread(const int*, const int* channel, const int* max_count, void*, char* buffer, int* count, int* ifail) {
  State::Channel& ch = S().channels.at(*channel);
  size_t n = std::min(static_cast<size_t>(*max_count), ch.data.size() - ch.pos);
  std::memcpy(buffer, ch.data.data() + ch.pos, n);
  ch.pos += n;
  *count = static_cast<int>(n);
  *ifail = n == 0 ? QW_FRU_end_of_file : 0;
}
inline void ffwrit(const int*, const int* channel, const int* count, const char* buffer, int* ifail) {
  State::Channel& ch = S().channels.at(*channel);
  if (S().disk_left >= 0) {
    if (*count > S().disk_left) {
      *ifail = QW_FRU_disk_full;
      return;
    }
    S().disk_left -= *count;
  }
  ch.data.append(buffer, static_cast<size_t>(*count));
  *ifail = 0;
}
inline void ffclos(const int*, const int* channel, const int* action, int* ifail) {
  auto it = S().channels.find(*channel);
  if (it == S().channels.end()) {
    *ifail = QW_FRU_close_failure;
    return;
  }
  if (it->second.writing && *action == QW_FRU_close_normal)
    S().files[{it->second.guise, it->second.key}] = it->second.data;
  S().channels.erase(it);
  *ifail = 0;
}

// Registers the table (the kernel copies the cells' callbacks when it registers them).
inline void register_table(bool with_memory = true) {
  static QW_FRU_status_f* c_start = fstart;
  static QW_FRU_status_f* c_nop = fnop;
  static QW_FRU_status_f* c_stop = fstop;
  static QW_FRU_malloc_f* c_mallo = fmallo;
  static QW_FRU_mfree_f* c_mfree = fmfree;
  static QW_FRU_malloc_f* c_no_mallo = nullptr;
  static QW_FRU_mfree_f* c_no_mfree = nullptr;
  static QW_FRU_open_read_f* c_oprd = ffoprd;
  static QW_FRU_open_write_f* c_opwr = ffopwr;
  static QW_FRU_close_f* c_clos = ffclos;
  static QW_FRU_read_f* c_read = ffread;
  static QW_FRU_write_f* c_writ = ffwrit;
  QW_FRU_table_s table{};
  table.version = 1;
  table.fstart = &c_start;
  table.fnop = &c_nop;
  table.fstop = &c_stop;
  table.fmallo = with_memory ? &c_mallo : &c_no_mallo;
  table.fmfree = with_memory ? &c_mfree : &c_no_mfree;
  table.ffoprd = &c_oprd;
  table.ffopwr = &c_opwr;
  table.ffclos = &c_clos;
  table.ffread = &c_read;
  table.ffwrit = &c_writ;
  ASSERT_EQ(QW_SESSION_register_fru_2(&table), 0);
}

inline void reset() {
  int starts = S().starts, stops = S().stops;
  S() = State{};
  S().starts = starts;
  S().stops = stops;
}

}  // namespace memfru

// A running session on the memory frustrum; the error handler is left uninstalled, so failures
// come back as codes.
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memfru::reset();
    memfru::register_table();
    ASSERT_EQ(QW_SESSION_start(nullptr), 0);
  }
  void TearDown() override {
    QW_LOGICAL_t running = 0;
    QW_SESSION_is_running(&running);
    if (running) {
      EXPECT_EQ(QW_SESSION_stop(), 0);
    }
    KI_enable_qw_error_handler();
    KI__set_ignore_mild_errors(false);
  }

  // The faces (edges) of a body, in the kernel's order.
  static std::vector<int> faces_of(int body) {
    int n = 0;
    int* faces = nullptr;
    EXPECT_EQ(QW_BODY_ask_faces(body, &n, &faces), 0);
    std::vector<int> out(faces, faces + n);
    QW_MEMORY_free(faces);
    return out;
  }
  static std::vector<int> edges_of(int body) {
    int n = 0;
    int* edges = nullptr;
    EXPECT_EQ(QW_BODY_ask_edges(body, &n, &edges), 0);
    std::vector<int> out(edges, edges + n);
    QW_MEMORY_free(edges);
    return out;
  }

  static int block(double x, double y, double z, double ox = 0, double oy = 0, double oz = 0) {
    QW_AXIS2_sf_s frame{{{ox, oy, oz}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(x, y, z, &frame, &body), 0);
    return body;
  }
  static int cylinder(double r, double h, double ox = 0, double oy = 0, double oz = 0) {
    QW_AXIS2_sf_s frame{{{ox, oy, oz}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_cyl(r, h, &frame, &body), 0);
    return body;
  }
  static int sphere(double r, double ox = 0, double oy = 0, double oz = 0) {
    QW_AXIS2_sf_s frame{{{ox, oy, oz}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_sphere(r, &frame, &body), 0);
    return body;
  }
  static QW_TOPOL_mass_props_s props(int topol) {
    QW_TOPOL_mass_props_s p{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &topol, 0.0, nullptr, &p), 0);
    return p;
  }
  static double volume(int body) { return props(body).amount; }
  // The one part received back from transmitting the part in the format under the key (0 when
  // either fails or more than one comes back).
  static int round_trip(int part, int format, const std::string& key) {
    QW_PART_transmit_o_s to;
    to.transmit_format = format;
    EXPECT_EQ(QW_PART_transmit(1, &part, key.c_str(), &to), 0);
    QW_PART_receive_o_s from;
    from.transmit_format = format;
    int n = 0;
    int* parts = nullptr;
    EXPECT_EQ(QW_PART_receive(key.c_str(), &from, &n, &parts), 0);
    EXPECT_EQ(n, 1);
    const int received = n == 1 ? parts[0] : 0;
    QW_MEMORY_free(parts);
    return received;
  }
  // A list from the kernel, freed after copying.
  template <class F>
  static std::vector<int> list(F ask, int entity) {
    int n = 0;
    int* tags = nullptr;
    EXPECT_EQ(ask(entity, &n, &tags), 0);
    std::vector<int> out(tags, tags + n);
    QW_MEMORY_free(tags);
    return out;
  }
  // A new attribute definition of class 01 with one owner class and one field.
  static int attdef(const char* name, int owner_class, int field_type) {
    QW_ATTDEF_sf_s sf;
    sf.name = name;
    sf.attdef_class = QW_ATTDEF_class_01_c;
    sf.n_owner_types = 1;
    sf.owner_types = &owner_class;
    sf.n_fields = 1;
    sf.field_types = &field_type;
    int made = 0;
    EXPECT_EQ(QW_ATTDEF_create(&sf, &made), 0);
    return made;
  }
  static int count(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
    return static_cast<int>(list(ask, entity).size());
  }
};
