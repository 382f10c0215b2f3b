// The host's part-file common, kernel-data preamble hooks, mesh-load notices and the QY stream.
#include <kora/cfi.h>
#include <kora/part_file.h>

#include <map>
#include <mutex>

namespace {

int g_channel = 0;
unsigned g_part = 0;
std::map<unsigned, unsigned>& compression_flags() {
  static std::map<unsigned, unsigned> m;
  return m;
}
PART_preamble_get_fn_t g_preamble_get = nullptr;
PART_preamble_set_fn_t g_preamble_set = nullptr;
int g_mesh_loads = 0;
std::string& last_mesh_name() {
  static std::string s;
  return s;
}

bool g_other_cad = false;
std::shared_ptr<Kora::QY::Stream>& current_stream() {
  static std::shared_ptr<Kora::QY::Stream> s;
  return s;
}

}  // namespace

void PART_FILE_set_channel(int channel) { g_channel = channel; }
int PART_FILE_ask_channel() { return g_channel; }
void PART_FILE_set_part(unsigned part) { g_part = part; }
unsigned PART_FILE_ask_part() { return g_part; }

void PART_set_compression_flags(unsigned part, unsigned flags) { compression_flags()[part] = flags; }
unsigned PART_ask_compression_flags(unsigned part) {
  auto it = compression_flags().find(part);
  return it == compression_flags().end() ? 0u : it->second;
}
unsigned PART_FILE_ask_compression_flags() { return PART_ask_compression_flags(g_part); }

void PART_register_kernel_preamble_fns(PART_preamble_get_fn_t get, PART_preamble_set_fn_t set) {
  g_preamble_get = get;
  g_preamble_set = set;
}
bool PART_ask_kernel_preamble(uint32_t values[3]) {
  if (g_preamble_get == nullptr) return false;
  const uint32_t* p = g_preamble_get();
  for (int i = 0; i < 3; ++i) values[i] = p[i];
  return true;
}
bool PART_set_kernel_preamble(const uint32_t values[3]) {
  if (g_preamble_set == nullptr) return false;
  g_preamble_set(values);
  return true;
}

void PART_start_load_gemkor_mesh(const char* name) {
  ++g_mesh_loads;
  last_mesh_name() = name ? name : "";
}
void PART__end_load_gemkor_mesh() {
  if (g_mesh_loads > 0) --g_mesh_loads;
}
int PART_ask_gemkor_mesh_loads_in_progress() { return g_mesh_loads; }
std::string PART_ask_last_gemkor_mesh_name() { return last_mesh_name(); }

void QY_set_other_cad_interop_mode(bool on) { g_other_cad = on; }
bool QY_ask_other_cad_interop_mode() { return g_other_cad; }

void QY_set_current_stream(std::shared_ptr<Kora::QY::Stream> stream) { current_stream() = std::move(stream); }
std::shared_ptr<Kora::QY::Stream> PART_ask_current_qy_stream() { return current_stream(); }

std::string CFI_ask_stream_name(const std::shared_ptr<Kora::QY::Stream>& stream) {
  return stream ? stream->FileName() : std::string();
}

int QY_stream_to_channel(const std::shared_ptr<Kora::QY::Stream>& stream, int type, int* channel) {
  *channel = 0;
  if (!stream || stream->IsClosed() || type <= 0) return CFI_ERR_BAD_CHANNEL;
  auto bytes = std::make_shared<CFI_memory_t>(stream->Bytes());
  return CFI_open_memory(bytes, CFI_MODE_READ, channel);
}

int QY_release_channel(int channel) { return CFI_close(channel, false); }

void QY_close_stream(const std::shared_ptr<Kora::QY::Stream>& stream) {
  if (stream) stream->Close();
}
