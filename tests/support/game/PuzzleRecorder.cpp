/*
 * Merges two sources into one ordered list: the bus's trace hook adds events, and a log sink picks
 * uploads out of the log text. Both append to the shared Sink under its mutex, as note() does, so
 * the order of entries is the order in which they took the lock. The queries take the same lock
 * and return copies.
 */
#include "support/game/PuzzleRecorder.h"

#include <algorithm>

#include "core/EventCenter.h"

namespace engine::log {
// The sink lines go to now (the log's own; LogCapture saves it the same way).
std::shared_ptr<LogSink> currentSink();
}  // namespace engine::log

namespace test {

namespace {
constexpr std::string_view kUploadPrefix = "OshsdkUtil-UploadEvent: ";
constexpr std::string_view kLabelSeparator = " & label: ";
}  // namespace

struct PuzzleRecorder::Sink : engine::LogSink {
  mutable std::mutex mutex;
  std::vector<Entry> entries;
  std::vector<std::string> log;
  std::shared_ptr<engine::LogSink> next;

  void write(const engine::LogLine& line) override {
    {
      std::lock_guard lock(mutex);
      log.push_back(line.text);
      const size_t at = line.text.find(kUploadPrefix);
      if (at != std::string::npos) {
        // For example "OshsdkUtil-UploadEvent: ndo_startminigame & label: Game_Lock58" becomes
        // "ndo_startminigame Game_Lock58". Without the label separator the rest of the line is
        // kept whole.
        std::string rest = line.text.substr(at + kUploadPrefix.size());
        const size_t sep = rest.find(kLabelSeparator);
        if (sep != std::string::npos) rest = rest.substr(0, sep) + " " + rest.substr(sep + kLabelSeparator.size());
        entries.push_back({Kind::Upload, CustomType{}, rest});
      }
    }
    // Passed on after the inner block has released the mutex, so a slow next sink doesn't hold up
    // the queries.
    if (next) next->write(line);
  }
};

// The current sink is read before setSink replaces it; the other way round, next would point at
// this sink and write() would call itself without end.
PuzzleRecorder::PuzzleRecorder() : sink_(std::make_shared<Sink>()), previous_(engine::log::currentSink()) {
  sink_->next = previous_;
  engine::log::setSink(sink_);
  // The hook holds its own share of the sink, not this.
  EventCenter::SetTraceHook([sink = sink_](CustomType id, const std::string& args) {
    std::lock_guard lock(sink->mutex);
    sink->entries.push_back({Kind::Event, id, CustomTypeName(id) + (args.empty() ? "" : " " + args)});
  });
}

PuzzleRecorder::~PuzzleRecorder() {
  EventCenter::SetTraceHook(nullptr);
  // Puts back the sink found at construction, so sinks installed later must be taken off first.
  engine::log::setSink(previous_);
}

std::string PuzzleRecorder::shown(const Entry& e) { return e.kind == Kind::Upload ? "analytics " + e.text : e.text; }

std::vector<std::string> PuzzleRecorder::lines() const {
  std::lock_guard lock(sink_->mutex);
  std::vector<std::string> out;
  for (const Entry& e : sink_->entries) out.push_back(shown(e));
  return out;
}

// Uploads and notes pass whatever ids are asked for; with an empty list they are all that is left.
std::vector<std::string> PuzzleRecorder::lines(std::initializer_list<CustomType> ids) const {
  std::lock_guard lock(sink_->mutex);
  std::vector<std::string> out;
  for (const Entry& e : sink_->entries)
    if (e.kind != Kind::Event || std::find(ids.begin(), ids.end(), e.id) != ids.end()) out.push_back(shown(e));
  return out;
}

std::vector<std::string> PuzzleRecorder::analytics() const {
  std::lock_guard lock(sink_->mutex);
  std::vector<std::string> out;
  for (const Entry& e : sink_->entries)
    if (e.kind == Kind::Upload) out.push_back(e.text);
  return out;
}

// The kind is checked too, because uploads and notes carry a default CustomType{} that could equal
// the id asked for.
size_t PuzzleRecorder::count(CustomType id) const {
  std::lock_guard lock(sink_->mutex);
  return static_cast<size_t>(std::count_if(sink_->entries.begin(), sink_->entries.end(),
                                           [id](const Entry& e) { return e.kind == Kind::Event && e.id == id; }));
}

void PuzzleRecorder::note(std::string line) {
  std::lock_guard lock(sink_->mutex);
  sink_->entries.push_back({Kind::Note, CustomType{}, std::move(line)});
}

std::vector<std::string> PuzzleRecorder::notes(std::string_view prefix) const {
  std::lock_guard lock(sink_->mutex);
  std::vector<std::string> out;
  for (const Entry& e : sink_->entries)
    if (e.kind == Kind::Note && e.text.rfind(prefix, 0) == 0) out.push_back(e.text);
  return out;
}

bool PuzzleRecorder::logged(std::string_view fragment) const {
  std::lock_guard lock(sink_->mutex);
  return std::any_of(sink_->log.begin(), sink_->log.end(),
                     [fragment](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

// The log goes as well, so logged() sees only lines written since the last clear.
void PuzzleRecorder::clear() {
  std::lock_guard lock(sink_->mutex);
  sink_->entries.clear();
  sink_->log.clear();
}

std::vector<std::string> withoutTimerSaves(std::vector<std::string> lines) {
  lines.erase(std::remove(lines.begin(), lines.end(), "Save_Data false false"), lines.end());
  return lines;
}

}  // namespace test
