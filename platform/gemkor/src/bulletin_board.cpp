// The bulletin board of the older interface: the recording settings (classes, events, mode,
// information) and the events recorded under them, which the application reads back (and the
// board forgets). The standard mode keeps what the application must follow: each event of an
// entity once, and nothing of an entity made and deleted again before it was read; the fuller
// mode keeps every event as it happened. The information tokens choose what each event names: its
// entity, and the body that held the entity.
#include <gemkor/ki.h>

#include <algorithm>
#include <unordered_map>

#include "kernel_internal.h"

namespace {

KI_bulletin_board_s& Board() {
  static KI_bulletin_board_s board;
  return board;
}

struct BoardEvent {
  int event = 0;
  int cls = 0;
  int entity = 0;
  int body = 0;
  bool dropped = false;  // withdrawn by the standard mode
};

// Recorded since the run started or the events were last read, with where each entity's events
// are (the standard mode's look-ups).
struct Recorded {
  std::vector<BoardEvent> events;
  std::unordered_map<int, std::vector<size_t>> of_entity;
  void clear() {
    events.clear();
    of_entity.clear();
  }
};
Recorded& Events() {
  static Recorded recorded;
  return recorded;
}

constexpr int kStandardMode = 3;
constexpr int kInfoBody = 14501, kInfoEntity = 14502;

bool Informs(int token) {
  const std::vector<int>& info = Board().info;
  return std::find(info.begin(), info.end(), token) != info.end();
}

bool IsRecorded(int event, int cls) {
  const KI_bulletin_board_s& board = Board();
  for (size_t i = 0; i < board.classes.size(); ++i) {
    if (board.classes[i] != cls) continue;
    const std::vector<int>& events = board.events[i];
    return std::find(events.begin(), events.end(), event) != events.end();
  }
  return false;
}

}  // namespace

namespace gemkor {

void board_record(int event, int cls, int entity, int body) {
  if (!IsRecorded(event, cls)) return;
  Recorded& recorded = Events();
  std::vector<size_t>& mine = recorded.of_entity[entity];
  if (Board().mode == kStandardMode) {
    auto has = [&](int kind) {
      return std::any_of(mine.begin(), mine.end(), [&](size_t i) { return recorded.events[i].event == kind; });
    };
    if (has(event)) return;
    if (event == kBoardDelete && has(kBoardCreate)) {
      // Made and gone again since the board was read: there is nothing to follow.
      for (size_t i : mine) recorded.events[i].dropped = true;
      mine.clear();
      return;
    }
  }
  mine.push_back(recorded.events.size());
  recorded.events.push_back(BoardEvent{event, cls, entity, body});
}

bool board_records(int event, int cls) { return IsRecorded(event, cls); }

void board_forget_events() { Events().clear(); }

}  // namespace gemkor

using namespace gemkor;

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
    for (int token : settings.info) {
      if (token != kInfoBody && token != kInfoEntity) code = QW_ERROR_bad_value;
    }
  }
  if (code == 0) {
    settings.settings = Board().settings + 1;
    Board() = std::move(settings);
    // A fresh run: what was recorded before is no longer asked for.
    board_forget_events();
  }
  if (ifail != nullptr) *ifail = code;
}

void oubbev(int* n_events, int* events, int* classes, int* entities, int* bodies, int* ifail) {
  legacy("oubbev", "OUBBEV", ifail, kNeedsSession | kLegacy | kNoJournal, [&] {
    must(n_events);
    must(events);
    must(classes);
    must(entities);
    must(bodies);
    *n_events = 0;
    *events = *classes = *entities = *bodies = 0;
    std::vector<int> columns[4];
    const bool entities_asked = Informs(kInfoEntity), bodies_asked = Informs(kInfoBody);
    for (const BoardEvent& e : Events().events) {
      if (e.dropped) continue;
      columns[0].push_back(e.event);
      columns[1].push_back(e.cls);
      columns[2].push_back(entities_asked ? e.entity : 0);
      columns[3].push_back(bodies_asked ? e.body : 0);
    }
    *n_events = static_cast<int>(columns[0].size());
    *events = new_list(QW_CLASS_int_list, std::move(columns[0]), {});
    *classes = new_list(QW_CLASS_int_list, std::move(columns[1]), {});
    *entities = new_list(QW_CLASS_int_list, std::move(columns[2]), {});
    *bodies = new_list(QW_CLASS_int_list, std::move(columns[3]), {});
    board_forget_events();
  });
}

const KI_bulletin_board_s& KI__ask_bulletin_board() { return Board(); }
