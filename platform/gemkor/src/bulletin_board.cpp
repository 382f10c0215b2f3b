// The bulletin board of the older interface: the recording settings (classes, events, mode).
#include <gemkor/ki.h>

namespace {
KI_bulletin_board_s& Board() {
  static KI_bulletin_board_s board;
  return board;
}
}  // namespace

void sebbco(const int* mode, const int* n_classes, const int* classes, const int* event_lists, const int* n_info,
            const int* info, int* ifail) {
  int code = 0;
  KI_bulletin_board_s settings;
  if (mode == nullptr || n_classes == nullptr || n_info == nullptr || (*mode != 3 && *mode != 4) || *n_classes < 0 ||
      *n_info < 0 || (*n_classes > 0 && (classes == nullptr || event_lists == nullptr)) ||
      (*n_info > 0 && info == nullptr)) {
    code = QW_ERROR_bad_value;
  } else {
    settings.mode = *mode;
    for (int i = 0; i < *n_classes && code == 0; ++i) {
      int count = 0;
      KI_colist(&event_lists[i], &count, &code);
      std::vector<int> events(static_cast<size_t>(count));
      const int first = 1;
      if (code == 0 && count > 0) KI_gtinli(&event_lists[i], &first, &count, events.data(), &code);
      settings.classes.push_back(classes[i]);
      settings.events.push_back(std::move(events));
    }
    settings.info.assign(info, info + *n_info);
  }
  if (code == 0) {
    settings.settings = Board().settings + 1;
    Board() = std::move(settings);
  }
  if (ifail != nullptr) *ifail = code;
}

const KI_bulletin_board_s& KI__ask_bulletin_board() { return Board(); }
