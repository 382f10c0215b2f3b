// Compound storages: trees of storages and streams in memory, the private storage of each loaded
// part, its encoding in part files, and the notifications of reading, writing and forgetting it.
#include <kora/callback.h>
#include <kora/cfi.h>
#include <kora/cfi_storage.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/sm.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

// Keeps one tree of named nodes for each part and gives callers handles onto it. Trees and handles
// share nodes and stream bytes through shared pointers, so closing a handle leaves the data in
// place, and a handle stays usable after its node is replaced, deleted or forgotten. Leave to
// write passes down from a storage handle to those opened through it. For saving, a tree is
// flattened into bytes behind a magic and a version; loading accepts a block only as a whole
// before it replaces the tree of the part.
const int PART_read_extra_migration_data_reason = CALLBACK_add_reason("PART: read extra migration data");
const int PART_save_extra_migration_data_reason = CALLBACK_add_reason("PART: save extra migration data");
const int PART_delete_part_reason = CALLBACK_add_reason("PART: delete part");

namespace {

// Orders names without regard to case, so "Data" and "data" are one key in the maps below.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      // The casts are needed because tolower is undefined for negative values, which a plain char
      // above 127 can be.
      return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
  }
};

using Bytes = std::vector<unsigned char>;

// The two kinds of children sit in separate maps, yet share one set of names: creating a child of
// one kind removes a namesake of the other, and Decode refuses duplicates across both.
struct Node {
  std::map<std::string, std::shared_ptr<Node>, NoCase> storages;
  std::map<std::string, std::shared_ptr<Bytes>, NoCase> streams;
};

// A static inside the function is built on first use, so the map is ready even for code that runs
// during static initialization.
std::map<tag_t, std::shared_ptr<Node>>& PartStorages() {
  static std::map<tag_t, std::shared_ptr<Node>> storages;
  return storages;
}

bool Named(const char* name) { return name != nullptr && name[0] != '\0'; }

constexpr char kMagic[4] = {'K', 'S', 'T', 'G'};
constexpr uint32_t kVersion = 1;
// Bounds the recursion of Decode, so deep nesting in the input cannot exhaust the call stack. The
// root counts as depth 0; depth 32 still passes and 33 fails.
constexpr int kMaxDepth = 32;

// Writes the low byte first on every machine: 258 becomes 02 01 00 00.
void PutU32(Bytes* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutU64(Bytes* out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutName(Bytes* out, const std::string& name) {
  PutU32(out, static_cast<uint32_t>(name.size()));
  out->insert(out->end(), name.begin(), name.end());
}

// Writes the count of storages, each with its name and its own encoding, then the count of
// streams, each with name, 64-bit length and bytes. Decode relies on this order. A node that holds
// just a stream "ab" of 3 bytes takes 4 + 4 + (4 + 2) + 8 + 3 = 25 bytes.
void Encode(const Node& node, Bytes* out) {
  PutU32(out, static_cast<uint32_t>(node.storages.size()));
  for (const auto& [name, child] : node.storages) {
    PutName(out, name);
    Encode(*child, out);
  }
  PutU32(out, static_cast<uint32_t>(node.streams.size()));
  for (const auto& [name, bytes] : node.streams) {
    PutName(out, name);
    PutU64(out, bytes->size());
    out->insert(out->end(), bytes->begin(), bytes->end());
  }
}

// A cursor over bytes it does not own, which must outlive it. Each read goes through Take, so the
// bounds are checked in one place.
class Reader {
 public:
  Reader(const unsigned char* bytes, size_t length) : bytes_(bytes), length_(length) {}
  bool U32(uint32_t* v) {
    uint64_t w = 0;
    if (!Le(4, &w)) return false;
    *v = static_cast<uint32_t>(w);
    return true;
  }
  bool U64(uint64_t* v) { return Le(8, v); }
  bool Take(uint64_t n, const unsigned char** at) {
    // Compares with what is left, since position_ + n could overflow for a huge n. position_ never
    // passes length_, so the subtraction cannot wrap.
    if (n > length_ - position_) return false;
    *at = bytes_ + position_;
    position_ += static_cast<size_t>(n);
    return true;
  }
  bool Name(std::string* name) {
    uint32_t n = 0;
    const unsigned char* at = nullptr;
    if (!U32(&n) || n == 0 || !Take(n, &at)) return false;
    name->assign(reinterpret_cast<const char*>(at), n);
    // Children are looked up by C strings, which could not reach a name with a null character
    // inside.
    return name->find('\0') == std::string::npos;
  }
  bool AtEnd() const { return position_ == length_; }

 private:
  bool Le(int n, uint64_t* v) {
    const unsigned char* at = nullptr;
    if (!Take(static_cast<uint64_t>(n), &at)) return false;
    *v = 0;
    // Widening comes before the shift because the upper bytes of a 64-bit value move by 32 to 56
    // bits, too far for an int.
    for (int i = 0; i < n; ++i) *v |= static_cast<uint64_t>(at[i]) << (8 * i);
    return true;
  }
  const unsigned char* bytes_;
  size_t length_;
  size_t position_ = 0;
};

bool Decode(Reader& in, Node* node, int depth) {
  if (depth > kMaxDepth) return false;
  uint32_t storages = 0;
  if (!in.U32(&storages)) return false;
  for (uint32_t i = 0; i < storages; ++i) {
    std::string name;
    auto child = std::make_shared<Node>();
    // Duplicates are found without regard to case, so "A" beside "a" fails. A failure leaves the
    // node half filled; DecodeAll then drops the whole tree.
    if (!in.Name(&name) || node->storages.count(name) != 0 || !Decode(in, child.get(), depth + 1)) return false;
    node->storages[name] = child;
  }
  uint32_t streams = 0;
  if (!in.U32(&streams)) return false;
  for (uint32_t i = 0; i < streams; ++i) {
    std::string name;
    uint64_t n = 0;
    const unsigned char* at = nullptr;
    // Storages have been read by now, so testing both maps keeps a name unique across the two
    // kinds. Take confirms the bytes are present before any are copied.
    if (!in.Name(&name) || node->streams.count(name) != 0 || node->storages.count(name) != 0 || !in.U64(&n) ||
        !in.Take(n, &at)) {
      return false;
    }
    node->streams[name] = std::make_shared<Bytes>(at, at + n);
  }
  return true;
}

std::shared_ptr<Node> DecodeAll(const unsigned char* bytes, size_t length) {
  Reader in(bytes, length);
  const unsigned char* magic = nullptr;
  uint32_t version = 0;
  auto node = std::make_shared<Node>();
  // The tests stop at the first failure. AtEnd comes last, so bytes left over behind a complete
  // tree also count as damage.
  if (bytes == nullptr || !in.Take(sizeof kMagic, &magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
      !in.U32(&version) || version != kVersion || !Decode(in, node.get(), 0) || !in.AtEnd()) {
    return nullptr;
  }
  return node;
}

// Makes an empty node on first request, so the returned pointer is never null.
std::shared_ptr<Node>& PartNode(tag_t part) {
  std::shared_ptr<Node>& node = PartStorages()[part];
  if (!node) node = std::make_shared<Node>();
  return node;
}

}  // namespace

struct CFI_storage_s {
  std::shared_ptr<Node> node;
  std::string file;
  bool writable = false;
};

struct CFI_stream_s {
  std::shared_ptr<Bytes> bytes;
  size_t position = 0;
  bool writable = false;
};

int CFI_open_storage(CFI_storage_t parent, const char* name, const char* mode, CFI_storage_t* child) {
  if (child != nullptr) *child = nullptr;
  if (parent == nullptr || child == nullptr || !Named(name)) return CFI_ERR_STORAGE_BAD_NAME;
  const std::string m = mode != nullptr ? mode : "";
  if (m != "R" && m != "W" && m != "N") return CFI_ERR_STORAGE_BAD_MODE;
  // A handle opened with "R" therefore blocks "W" and "N" for everything beneath it.
  if (m != "R" && !parent->writable) return CFI_ERR_STORAGE_READ_ONLY;
  Node& node = *parent->node;
  std::shared_ptr<Node> found;
  if (m == "N") {
    node.streams.erase(name);
    found = std::make_shared<Node>();
    // Erasing first lets the new spelling in: assigning to an existing key would keep the old one,
    // so "DATA" made over "data" would still be listed as "data".
    node.storages.erase(name);
    node.storages[name] = found;
  } else {
    auto it = node.storages.find(name);
    if (it == node.storages.end()) return CFI_ERR_STORAGE_NO_CHILD;
    found = it->second;
  }
  *child = new CFI_storage_s{found, parent->file, m != "R"};
  return 0;
}

int CFI_open_stream(CFI_storage_t storage, const char* name, const char* mode, CFI_stream_t* stream) {
  if (stream != nullptr) *stream = nullptr;
  if (storage == nullptr || stream == nullptr || !Named(name)) return CFI_ERR_STORAGE_BAD_NAME;
  const std::string m = mode != nullptr ? mode : "";
  if (m != "R" && m != "N") return CFI_ERR_STORAGE_BAD_MODE;
  Node& node = *storage->node;
  if (m == "N") {
    if (!storage->writable) return CFI_ERR_STORAGE_READ_ONLY;
    node.storages.erase(name);
    // A fresh vector, not a cleared one: streams still open on the old bytes keep them, and their
    // positions stay within range.
    auto bytes = std::make_shared<Bytes>();
    node.streams.erase(name);
    node.streams[name] = bytes;
    *stream = new CFI_stream_s{bytes, 0, true};
    return 0;
  }
  auto it = node.streams.find(name);
  if (it == node.streams.end()) return CFI_ERR_STORAGE_NO_CHILD;
  *stream = new CFI_stream_s{it->second, 0, false};
  return 0;
}

int CFI_read_from_stream(CFI_stream_t stream, int64_t count, void* buffer, int64_t* count_read) {
  if (count_read != nullptr) *count_read = 0;
  if (stream == nullptr || count < 0 || (count > 0 && buffer == nullptr)) return CFI_ERR_BAD_MODE;
  // Cannot wrap: bytes are only ever added to a vector, and the position moves by no more than
  // what is left.
  const size_t left = stream->bytes->size() - stream->position;
  // With 10 bytes, position 8 and a count of 5, 2 bytes are copied and counted, and the result is
  // CFI_ERR_END_OF_FILE. Asking for 0 bytes succeeds even at the end.
  const size_t n = std::min(left, static_cast<size_t>(count));
  if (n > 0) std::memcpy(buffer, stream->bytes->data() + stream->position, n);
  stream->position += n;
  if (count_read != nullptr) *count_read = static_cast<int64_t>(n);
  return n < static_cast<size_t>(count) ? CFI_ERR_END_OF_FILE : 0;
}

int CFI_write_to_stream(CFI_stream_t stream, int64_t count, const void* buffer) {
  if (stream == nullptr || count < 0 || (count > 0 && buffer == nullptr)) return CFI_ERR_BAD_MODE;
  if (!stream->writable) return CFI_ERR_STORAGE_READ_ONLY;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  // Writing appends whatever the read position is, and readers that share the bytes see the
  // addition.
  stream->bytes->insert(stream->bytes->end(), bytes, bytes + count);
  return 0;
}

int CFI_ask_stream_stats(CFI_stream_t stream, int64_t* size) {
  if (stream == nullptr || size == nullptr) return CFI_ERR_BAD_MODE;
  *size = static_cast<int64_t>(stream->bytes->size());
  return 0;
}

int CFI_close_stream(CFI_stream_t stream) {
  if (stream == nullptr) return CFI_ERR_BAD_CHANNEL;
  delete stream;
  return 0;
}

int CFI_close_storage(CFI_storage_t storage) {
  if (storage == nullptr) return CFI_ERR_BAD_CHANNEL;
  delete storage;
  return 0;
}

int CFI_ask_storage_contents(CFI_storage_t storage, std::vector<CFI_storage_entry_s>* entries) {
  if (storage == nullptr || entries == nullptr) return CFI_ERR_STORAGE_BAD_NAME;
  entries->clear();
  for (const auto& [name, child] : storage->node->storages) entries->push_back({name, CFI_STORAGE_CHILD_STORAGE});
  for (const auto& [name, bytes] : storage->node->streams) entries->push_back({name, CFI_STORAGE_CHILD_STREAM});
  // Each map is in order by itself, but the streams were added behind the storages, so the joined
  // list needs sorting.
  std::sort(entries->begin(), entries->end(),
            [](const CFI_storage_entry_s& a, const CFI_storage_entry_s& b) { return NoCase()(a.name, b.name); });
  return 0;
}

int CFI_ask_if_storage_child_exists(CFI_storage_t storage, const char* name, bool* exists) {
  if (exists != nullptr) *exists = false;
  if (storage == nullptr || exists == nullptr || !Named(name)) return CFI_ERR_STORAGE_BAD_NAME;
  *exists = storage->node->storages.count(name) != 0 || storage->node->streams.count(name) != 0;
  return 0;
}

int CFI_delete_storage_child(CFI_storage_t storage, const char* name) {
  if (storage == nullptr || !Named(name)) return CFI_ERR_STORAGE_BAD_NAME;
  if (!storage->writable) return CFI_ERR_STORAGE_READ_ONLY;
  const size_t gone = storage->node->storages.erase(name) + storage->node->streams.erase(name);
  return gone == 0 ? CFI_ERR_STORAGE_NO_CHILD : 0;
}

char* CFI_ask_storage_name(CFI_storage_t storage) {
  if (storage == nullptr || storage->file.empty()) return nullptr;
  return SM_string_copy(storage->file.c_str());
}

CFI_storage_t CFI_open_part_storage(tag_t part, const char* file) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  const char* name = file != nullptr ? file : PART_ask_filename_of_part(part);
  return new CFI_storage_s{PartNode(part), name != nullptr ? name : "", true};
}

std::vector<unsigned char> CFI_encode_part_storage(tag_t part) {
  auto it = PartStorages().find(part);
  // CFI_open_part_storage leaves an empty node behind, so a part whose storage was opened but not
  // filled also encodes to no bytes.
  if (it == PartStorages().end() || (it->second->storages.empty() && it->second->streams.empty())) return {};
  Bytes out(kMagic, kMagic + sizeof kMagic);
  PutU32(&out, kVersion);
  Encode(*it->second, &out);
  return out;
}

int CFI_decode_part_storage(tag_t part, const unsigned char* bytes, size_t length) {
  // The new tree is complete before the map is touched, so a damaged block leaves the present
  // storage as it was. Handles opened earlier stay on the old tree.
  std::shared_ptr<Node> node = DecodeAll(bytes, length);
  if (!node) return CFI_ERR_STORAGE_DAMAGED;
  PartStorages()[part] = node;
  return 0;
}

int CFI_open_storage_bytes(const unsigned char* bytes, size_t length, const char* file, CFI_storage_t* storage) {
  if (storage != nullptr) *storage = nullptr;
  if (storage == nullptr) return CFI_ERR_STORAGE_BAD_NAME;
  // No bytes at all mean an empty storage here, whereas CFI_decode_part_storage reports them as
  // damaged.
  std::shared_ptr<Node> node = length == 0 ? std::make_shared<Node>() : DecodeAll(bytes, length);
  if (!node) return CFI_ERR_STORAGE_DAMAGED;
  *storage = new CFI_storage_s{node, file != nullptr ? file : "", false};
  return 0;
}

void CFI_forget_part_storage(tag_t part) { PartStorages().erase(part); }
