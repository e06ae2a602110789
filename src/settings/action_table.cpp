/*
 * Backs the settings table of letter bindings: it builds each row's look and the add menu's
 * entries, and applies edits to the bindings held by the configuration. Edits copy the action list
 * from `config_`, change the copy and set it back. The selection lives in `selectedId_`, and
 * `changed_` is called when rows are added, the selected row is deleted or the selection changes.
 * Changing a row's kind clears its value, and for applications and files it posts a chooser to the
 * main queue behind a weak guard. Application values are resolved by the launching service when
 * one is present, otherwise by looking for a bundle name in `appFolders_`.
 */
#include "settings/action_table.h"

#include <algorithm>
#include <cctype>

#include "actions/config.h"
#include "platform/application.h"
#include "platform/choosers.h"
#include "platform/files.h"
#include "platform/launching.h"
#include "platform/main_queue.h"
#include "settings/bindings.h"
#include "settings/letter_training.h"
#include "settings/settings_texts.h"
#include "settings/shortcut_recording.h"

namespace vt {
namespace {

constexpr std::string_view kAppSuffix = ".app";
constexpr double kDisabledOpacity = 0.45;

// Whether `code` is a white-space character that is not a line break: the tab and the space
// separators (the no-break, ideographic and typographic spaces among them).
bool isSpaceOrTab(char32_t code) {
  return code == 0x09 || code == 0x20 || code == 0xA0 || code == 0x1680 ||
         (code >= 0x2000 && code <= 0x200A) || code == 0x202F || code == 0x205F || code == 0x3000;
}

// The length in bytes of the UTF-8 sequence a lead byte starts; 1 for a stray byte.
std::size_t sequenceLength(unsigned char lead) {
  // Lead bytes 0xF8 and above start no sequence, and continuation bytes 0x80–0xBF fall through to
  // the last case, so both are read as single stray bytes.
  if (lead >= 0xF8) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The character starting at `at` and its length; a malformed sequence reads as one byte that is
// not white space.
std::pair<char32_t, std::size_t> decodeAt(std::string_view text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = sequenceLength(lead);
  // A stray byte, or a sequence cut short by the end of the text, advances one byte. Non-ASCII
  // bytes become U+FFFD, which is not white space, so trimming stops there.
  if (length == 1 || at + length > text.size()) return {lead < 0x80 ? lead : 0xFFFD, 1};
  // The lead keeps its low 7 − length bits. For E3 80 80, 0xFF >> 4 masks the lead to 3, then each
  // continuation adds six bits: 0xC0, then 0x3000, the ideographic space.
  char32_t code = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[at + i]);
    // On a bad continuation byte only the lead is consumed, so the next read starts at the byte
    // after it.
    if ((next & 0xC0) != 0x80) return {0xFFFD, 1};
    code = (code << 6) | (next & 0x3F);
  }
  return {code, length};
}

// The text without white space other than line breaks at either end.
std::string trimmed(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    auto [code, length] = decodeAt(text, begin);
    if (!isSpaceOrTab(code)) break;
    begin += length;
  }
  // From the end: find the last character that is not white space by walking forward, since
  // UTF-8 is read most safely from the front.
  std::size_t end = begin;
  for (std::size_t at = begin; at < text.size();) {
    auto [code, length] = decodeAt(text, at);
    at += length;
    // `end` marks just past the last non-space character, so trailing spaces are dropped. If the
    // text is all spaces, `begin` has already reached the end, the loop never runs, and the result
    // is empty.
    if (!isSpaceOrTab(code)) end = at;
  }
  return std::string(text.substr(begin, end - begin));
}

// A name a person reads for an application a binding asks for that cannot be found: of several
// alternatives the first (the one preferred), the kind of program a file type or link kind
// stands for, or the last word of a desktop file id ("org.gnome.Calculator.desktop" is
// "Calculator", "gnome-calculator" is "Gnome Calculator"). Never the id, type or list itself.
std::optional<std::string> readableAppName(std::string_view value) {
  std::string first;
  // Takes the first `;`-separated part that is not blank, so " ; foo.desktop;x" skips the empty
  // part and stops at "foo.desktop". When `at` equals the size, `find` gives npos, the last part
  // is empty, and `at` then passes the size, which ends the loop.
  for (std::size_t at = 0; first.empty() && at <= value.size();) {
    const std::size_t end = std::min(value.find(';', at), value.size());
    first = trimmed(value.substr(at, end - at));
    at = end + 1;
  }
  if (first.empty()) return std::nullopt;
  // A slash anywhere but at the front marks a type such as "text/html" rather than a path. Its
  // lower-cased form is looked up among the role names, and an unknown type gets the generic name.
  if (first.front() != '/' && first.find('/') != std::string::npos) {
    std::string type = first;
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [role, name] : texts::kRoleNames)
      if (type == role) return std::string(name);
    return std::string(texts::kOtherRoleName);
  }
  std::string name = lastPathComponent(first);
  constexpr std::string_view kEntrySuffix = ".desktop";
  if (name.size() > kEntrySuffix.size() && name.ends_with(kEntrySuffix))
    name.resize(name.size() - kEntrySuffix.size());
  // Reverse domain names ("org.gnome.Calculator") end in the application's own name.
  if (std::count(name.begin(), name.end(), '.') >= 2) name = name.substr(name.rfind('.') + 1);
  // Dashes and underscores become spaces, and the first ASCII letter of each word is capitalised,
  // so "my_tool-x" gives "My Tool X".
  bool wordStart = true;
  for (char& c : name) {
    if (c == '-' || c == '_') c = ' ';
    if (wordStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    wordStart = c == ' ';
  }
  return name.empty() ? std::nullopt : std::optional(name);
}

// The add menu's candidates: the six direction names, then "A" to "Z".
std::vector<std::string> candidateLetters() {
  std::vector<std::string> letters(texts::kDirectionLetters.begin(),
                                   texts::kDirectionLetters.end());
  for (char letter : texts::kCapitalLetters) letters.emplace_back(1, letter);
  return letters;
}

}  // namespace

ActionTable::ActionTable(Services services, std::vector<std::string> appFolders,
                         LetterTraining& training, ShortcutRecording& recording,
                         std::function<void()> changed)
    : config_(services.config),
      application_(services.application),
      choosers_(services.choosers),
      mainQueue_(services.mainQueue),
      files_(services.files),
      launching_(services.launching),
      appFolders_(std::move(appFolders)),
      training_(training),
      recording_(recording),
      changed_(std::move(changed)) {}

const std::vector<CharAction>& ActionTable::bindings() const {
  return config_.actions();
}

// The menu always opens with the custom entry and a divider. A letter is listed only when no
// binding uses it, and when every letter is taken, the noneLeft entry follows the two fixed items.
std::vector<AddMenuItem> ActionTable::addMenu() const {
  std::vector<AddMenuItem> items{{AddMenuItem::Kind::custom, std::string(texts::kAddCustomItem)},
                                 {AddMenuItem::Kind::divider, ""}};
  const auto& actions = config_.actions();
  for (auto& letter : candidateLetters()) {
    bool used = std::any_of(actions.begin(), actions.end(),
                            [&](const CharAction& action) { return action.letter == letter; });
    if (!used) items.push_back({AddMenuItem::Kind::letter, std::move(letter)});
  }
  if (items.size() == 2)
    items.push_back({AddMenuItem::Kind::noneLeft, std::string(texts::kNoLettersLeft)});
  return items;
}

RowLook ActionTable::row(const CharAction& action) const {
  RowLook look;
  look.opacity = action.enabled ? 1.0 : kDisabledOpacity;
  look.selected = selectedId_ == action.id;
  Tone valueTone = action.value.empty() ? Tone::secondary : Tone::primary;
  if (action.kind == ActionKind::openApp) {
    look.editor = ValueEditor::appButton;
    look.iconPath = appIcon(action.value);
    look.label = {appLabel(action.value).value_or(std::string(texts::kChooseApp)), valueTone};
    // A binding whose application is gone says so instead of looking like any other.
    if (launching_ && !action.value.empty() && !look.iconPath) {
      look.label.text += texts::kAppMissingSuffix;
      look.label.tone = Tone::tertiary;
    }
  } else if (action.kind == ActionKind::openFile) {
    look.editor = ValueEditor::fileButton;
    if (action.value.empty()) {
      look.label = {std::string(texts::kChooseFile), valueTone};
    } else {
      look.label = {lastPathComponent(action.value), valueTone};
      look.iconPath = action.value;
    }
  } else if (recordsKey(action.kind)) {
    look.editor = ValueEditor::recorder;
    look.label = recording_.label(action);
  } else if (!needsValue(action.kind)) {
    look.editor = ValueEditor::none;
    look.label = {std::string(texts::kNoValue), Tone::tertiary};
  } else {
    // Any other kind takes a typed value, and its label always shows the example address in the
    // secondary tone, whatever the value.
    look.editor = ValueEditor::addressField;
    look.label = {std::string(texts::kExamplePrefix) + std::string(texts::kExampleDomain),
                  Tone::secondary};
  }
  look.trainingTitle = training_.title(action.letter);
  look.preview = training_.preview(action);
  return look;
}

void ActionTable::addRow(const std::string& letter) {
  // A new row starts as an enabled application binding with no value. Selection uses the new
  // action's id, so it follows the row to wherever sorting puts it.
  CharAction action(letter, ActionKind::openApp, "", true);
  auto actions = config_.actions();
  actions.push_back(action);
  config_.setActions(std::move(actions));
  config_.sortActions();
  selectedId_ = action.id;
  changed_();
}

void ActionTable::addCustom() {
  TextPrompt prompt;
  prompt.title = texts::kCustomTitle;
  prompt.message = texts::kCustomMessage;
  prompt.placeholder = texts::kCustomPlaceholder;
  prompt.confirm = texts::kCustomConfirm;
  prompt.cancel = texts::kCancel;
  application_.activate();
  auto answer = choosers_.promptText(prompt);
  if (!answer) return;
  // Surrounding spaces are trimmed, so "  Q " finds or adds "Q". Cancelling or entering only
  // spaces adds nothing, and a name that is already bound just selects its row.
  std::string letter = trimmed(*answer);
  if (letter.empty()) return;
  for (const auto& action : config_.actions()) {
    if (action.letter == letter) {
      selectRow(action.id);
      return;
    }
  }
  addRow(letter);
  // Training opens at once only when the training has no stroke for this name.
  if (!training_.hasAnyStroke(letter)) training_.start(letter);
}

void ActionTable::deleteSelected() {
  if (!selectedId_) return;
  auto actions = config_.actions();
  auto found = std::find_if(actions.begin(), actions.end(),
                            [&](const CharAction& action) { return action.id == *selectedId_; });
  if (found == actions.end()) return;
  // The row after the deleted one takes the selection. If the last row was deleted, the new last
  // row takes it, and an empty list leaves nothing selected. For example, deleting index 2 of 3
  // selects the new index 1.
  auto index = static_cast<std::size_t>(found - actions.begin());
  actions.erase(found);
  if (index < actions.size())
    selectedId_ = actions[index].id;
  else if (!actions.empty())
    selectedId_ = actions.back().id;
  else
    selectedId_.reset();
  config_.setActions(std::move(actions));
  changed_();
}

void ActionTable::deleteRow(const Uuid& id) {
  auto actions = config_.actions();
  // Unlike `deleteSelected`, this leaves the selection alone, does not call `changed_`, and writes
  // the config only when a row matched.
  auto removed = std::erase_if(actions, [&](const CharAction& action) { return action.id == id; });
  if (removed > 0) config_.setActions(std::move(actions));
}

void ActionTable::selectRow(const Uuid& id) {
  selectedId_ = id;
  changed_();
}

void ActionTable::setRowEnabled(const Uuid& id, bool enabled) {
  editBinding(config_, id, [&](CharAction& action) { action.enabled = enabled; });
}

void ActionTable::setRowLetter(const Uuid& id, const std::string& letter) {
  editBinding(config_, id, [&](CharAction& action) { action.letter = letter; });
}

void ActionTable::commitRowLetter() {
  // Letter edits leave the order untouched, and this call re-sorts once the edit is done.
  config_.sortActions();
}

void ActionTable::setRowValue(const Uuid& id, const std::string& value) {
  editBinding(config_, id, [&](CharAction& action) { action.value = value; });
}

void ActionTable::setRowKind(const Uuid& id, ActionKind kind) {
  auto before = findBinding(config_, id);
  // Choosing the current kind again changes nothing, and the value is kept.
  if (!before || before->kind == kind) return;
  editBinding(config_, id, [&](CharAction& action) {
    action.kind = kind;
    action.value.clear();
  });
  // The choosers wait for the picker's own event to finish.
  std::weak_ptr<bool> alive = alive_;
  if (kind == ActionKind::openApp) {
    // The task holds only a weak pointer, which expires with the table, so after destruction
    // `lock` fails and `this` is never used.
    mainQueue_.post([this, alive, id] {
      if (alive.lock()) pickApp(id);
    });
  } else if (kind == ActionKind::openFile) {
    mainQueue_.post([this, alive, id] {
      if (alive.lock()) pickFile(id);
    });
  } else if (kind == ActionKind::shortcut) {
    recording_.start(id);
  }
}

void ActionTable::pickApp(const Uuid& id) {
  // The row may have been deleted while the task waited on the queue, in which case no chooser
  // opens.
  if (!findBinding(config_, id)) return;
  OpenPanel panel;
  if (!appFolders_.empty()) panel.startFolder = appFolders_.front();
  panel.applicationsOnly = true;
  panel.canChooseFiles = true;
  panel.canChooseFolders = false;
  panel.prompt = texts::kChooserConfirm;
  application_.activate();
  if (auto path = choosers_.chooseItem(panel)) setRowValue(id, *path);
}

void ActionTable::pickFile(const Uuid& id) {
  if (!findBinding(config_, id)) return;
  OpenPanel panel;
  panel.canChooseFiles = true;
  panel.canChooseFolders = true;
  panel.prompt = texts::kChooserConfirm;
  // Unlike `pickApp`, this does not activate the application, start in a folder or limit the panel
  // to applications, and folders may be chosen.
  if (auto path = choosers_.chooseItem(panel)) setRowValue(id, *path);
}

std::optional<std::string> ActionTable::appURL(std::string_view value) const {
  std::string name = trimmed(value);
  if (name.empty()) return std::nullopt;
  if (launching_) {
    // With a launching service, an absolute path counts only if the file exists, and any other
    // value is resolved by name through the service.
    if (name.front() == '/') return files_.exists(name) ? std::optional(name) : std::nullopt;
    return launching_->findApp(name);
  }
  // Without a service, an absolute path is returned unchecked. A bare name gets ".app" appended,
  // so "Foo" becomes "Foo.app", and is looked for in each folder in turn; the first one that
  // exists wins.
  if (name.front() == '/') return name;
  if (!name.ends_with(kAppSuffix)) name += kAppSuffix;
  for (const auto& folder : appFolders_) {
    std::string candidate = joinPath(folder, name);
    if (files_.exists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> ActionTable::appLabel(std::string_view value) const {
  // Without a service, the label is the last path component minus ".app". With one, the service's
  // own name for the found application comes first, then a readable name made from its location,
  // or from the raw value when nothing was found.
  if (!launching_) return appName(value);
  if (auto location = appURL(value)) {
    if (auto name = launching_->appName(*location)) return name;
    return readableAppName(*location);
  }
  return readableAppName(value);
}

std::optional<std::string> ActionTable::appName(std::string_view value) {
  std::string name = trimmed(value);
  if (name.empty()) return std::nullopt;
  name = lastPathComponent(name);
  // For example, "/some/dir/Foo.app" gives "Foo".
  if (name.ends_with(kAppSuffix)) name.resize(name.size() - kAppSuffix.size());
  return name;
}

}  // namespace vt
