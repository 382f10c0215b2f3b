// Bookmark files, copies of JT files and the temporary folders of interoperation requests.
#include <kora/cfi.h>
#include <kora/interop_bookmark_files.h>
#include <kora/context.h>
#include <kora/part.h>
#include <kora/part_loading.h>
#include <kora/reg.h>
#include <kora/sm.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// A socket takes precedence over the file. The file is reopened in append mode on each call, so
// successive writes follow one another; the factory below is what empties it beforehand.
int Kora::INTEROP_xmlp_output::write(const std::string& text) {
  if (socket_ != nullptr) return socket_->write_stream(text.data(), text.size());
  std::ofstream out(file_, std::ios::binary | std::ios::app);
  out << text;
  return out.good() ? 0 : CFI_ERR_IO;
}

bool BKMPLM_detect_lcxml() { return BKMPLM_interop_lcxml(); }

std::unique_ptr<Kora::INTEROP_xmlp_output> Kora::XMLP_outputFactory::CFI(const char* file) {
  if (file == nullptr || *file == '\0') return nullptr;
  // A bookmark replaces what the file held.
  std::ofstream truncate(file, std::ios::binary | std::ios::trunc);
  // Opening the stream is the test that the file can be written. It closes again on return, before
  // the first write opens the file anew.
  if (!truncate) return nullptr;
  return std::make_unique<INTEROP_xmlp_output>(std::string(file));
}

int BKMPLM_output_bookmark_to_file(tag_t root, const BKM_save_options_s* options, const char* file) {
  const std::unique_ptr<Kora::INTEROP_xmlp_output> output = Kora::XMLP_outputFactory::CFI(file);
  if (output == nullptr) return CFI_ERR_IO;
  return output->write(BKMPLM_bookmark_document(root, options));
}

// The result tells which side failed: -1 when the source is null or no regular file, -2 when the
// destination is empty or the copy itself fails.
int INTEROP_copy_file(const char* source, const char* destination) {
  std::error_code error;
  if (source == nullptr || !std::filesystem::is_regular_file(source, error)) return -1;
  if (destination == nullptr || *destination == '\0') return -2;
  std::filesystem::copy_file(source, destination, std::filesystem::copy_options::overwrite_existing, error);
  return error ? -2 : 0;
}

void INTEROP_use_tmp_dir(const char* folder, const char* registry_key, uint16_t port) {
  if (folder == nullptr || *folder == '\0') return;
  const REG_key key(registry_key);
  // The folder is the value's name and the port its number, the same layout that
  // INTEROP_tidy_tmp_dirs searches by port.
  if (key.get() != nullptr) REG_store_int(key.get(), folder, port);
}

namespace {
// Notes in the load status that the file or part named could not be had.
void FailLoad(PART_load_status_s* status, const std::string& name) {
  if (status == nullptr) return;
  status->failed = true;
  // Both arrays grow by one slot together, and the count is raised after both slots are filled, so
  // names and statuses share one index.
  status->names = static_cast<char**>(SM_realloc(status->names, sizeof(char*) * (status->n_parts + 1)));
  status->statuses = static_cast<int*>(SM_realloc(status->statuses, sizeof(int) * (status->n_parts + 1)));
  status->names[status->n_parts] = SM_string_copy(name.c_str());
  status->statuses[status->n_parts] = CFI_ERR_NOT_FOUND;
  ++status->n_parts;
}
}  // namespace

BKM_bookmark_s* BKMPLM_open_filename_with_displayed_part_option(const BKM_open_action_s* /*action*/, const char* file,
                                                                int displayed_part_option, bool /*flag*/,
                                                                PART_load_status_s* status) {
  // A null name becomes an empty one, which cannot be opened and so takes the same failure path as
  // a missing file.
  std::ifstream in(file != nullptr ? file : "", std::ios::binary);
  if (!in) {
    FailLoad(status, file != nullptr ? file : "");
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  const std::string document = text.str();
  // The part of the bookmark's component, as the bookmark output writes it.
  const std::string key = " part=\"";
  // A plain text search, not an XML parse: the first match counts. In what
  // BKMPLM_bookmark_document writes, that is the root element's part, because the attributes
  // before it have their quotes escaped and cannot contain the key.
  const size_t at = document.find(key);
  // A missing key passes npos on to end, so the single test below covers both a missing key and a
  // missing closing quote.
  const size_t end = at == std::string::npos ? at : document.find('"', at + key.size());
  if (end == std::string::npos) {
    FailLoad(status, file);
    return nullptr;
  }
  // The key is 7 characters long, so with a match at 60 and the closing quote at 75 the name
  // starts at 67 and has 75 - 60 - 7 = 8 characters.
  const std::string name = document.substr(at + key.size(), end - at - key.size());
  const tag_t part = PART_find_part(name.c_str());
  if (part == NULL_TAG) {
    FailLoad(status, name);
    return nullptr;
  }
  // With any other option value the displayed part stays as it is.
  if (displayed_part_option == 1) CONTEXT_set_display_part(part);
  // The caller owns the bookmark and gives it back through BKMPLM_free_bookmark.
  return new BKM_bookmark_s{document, part};
}

void BKMPLM_free_bookmark(BKM_bookmark_s* bookmark) { delete bookmark; }
