// Bookmark files, copies of JT files and the temporary folders of interoperation requests.
#include <kora/cfi.h>
#include <kora/interop_bookmark_files.h>
#include <kora/reg.h>

#include <filesystem>
#include <fstream>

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
  if (!truncate) return nullptr;
  return std::make_unique<INTEROP_xmlp_output>(std::string(file));
}

int BKMPLM_output_bookmark_to_file(tag_t root, const BKM_save_options_s* options, const char* file) {
  const std::unique_ptr<Kora::INTEROP_xmlp_output> output = Kora::XMLP_outputFactory::CFI(file);
  if (output == nullptr) return CFI_ERR_IO;
  return output->write(BKMPLM_bookmark_document(root, options));
}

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
  if (key.get() != nullptr) REG_store_int(key.get(), folder, port);
}
