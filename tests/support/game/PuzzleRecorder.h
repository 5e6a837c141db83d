#pragma once
// One ordered record of what a puzzle sends out: every bus emission (the text the driver's
// --trace-events prints), every analytics upload and every toast noted by the fixture, in the order
// they happened, so a test can assert "the start report, the story chain, the finish report, the
// grants" as one list.
//
//   test::PuzzleRecorder rec;
//   ... play ...
//   EXPECT_EQ(rec.lines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame}),
//             (std::vector<std::string>{"analytics ndo_startminigame Game_Lock58",
//                                       "analytics ndo_finishminigame Game_Lock58",
//                                       "Finish_Tasks [3612]", "Finish_MiniGame 30101"}));
//
// Uploads are read from the publisher glue's log line ("OshsdkUtil-UploadEvent: <event> & label:
// <label>"), written in every login mode; MiniGameBase reports only under the publisher login. The
// recorder takes the bus's trace hook (one trace at a time: not beside an EventTrace) and installs a
// log sink that passes every line on to the sink before it (an engine::LogCapture made earlier still
// sees them).
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/CustomType.h"
#include "engine/platform/log.h"

namespace test {

class PuzzleRecorder {
 public:
  PuzzleRecorder();
  ~PuzzleRecorder();
  PuzzleRecorder(const PuzzleRecorder&) = delete;
  PuzzleRecorder& operator=(const PuzzleRecorder&) = delete;

  // Everything: "Name args" for a bus event, "analytics <event> <label>" for an upload, and the
  // lines noted ("toast 只能横向移动").
  std::vector<std::string> lines() const;
  // Only the emissions of these ids, and every upload and note.
  std::vector<std::string> lines(std::initializer_list<CustomType> ids) const;
  // Only the uploads, without the "analytics " prefix.
  std::vector<std::string> analytics() const;
  size_t count(CustomType id) const;
  // Whether a log line (any level) written while recording contains the text.
  bool logged(std::string_view fragment) const;
  // Adds a line of the test's own in sequence (the fixture notes each toast shown).
  void note(std::string line);
  // The noted lines beginning with `prefix`, in order.
  std::vector<std::string> notes(std::string_view prefix) const;
  void clear();

 private:
  enum class Kind { Event, Upload, Note };
  struct Entry {
    Kind kind = Kind::Event;
    CustomType id{};
    std::string text;  // the line, or the upload's "<event> <label>"
  };
  static std::string shown(const Entry& e);
  struct Sink;
  std::shared_ptr<Sink> sink_;
  std::shared_ptr<engine::LogSink> previous_;
};

// The lines without the hint view's free-time timer saves ("Save_Data false false"), which come
// on their own clock whatever the puzzle does.
std::vector<std::string> withoutTimerSaves(std::vector<std::string> lines);

}  // namespace test
