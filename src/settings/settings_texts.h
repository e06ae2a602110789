#pragma once

#include <array>
#include <string_view>
#include <utility>

// Every text the settings window shows, in one place. The flows build their composite lines from
// these pieces; the front end reads the fixed labels from here and the composite lines from the
// flows, so no wording lives in a widget.
namespace vt::texts {

// The window and its header and bottom rows.
inline constexpr std::string_view kWindowTitle = "Velkin Touch";
inline constexpr std::string_view kDrawToggle = "글자 그리기";
inline constexpr std::string_view kCalibrateButton = "간격 맞추기";
inline constexpr std::string_view kMoveToggle = "창 이동 · 크기";
inline constexpr std::string_view kLearnButton = "동작 학습";
inline constexpr std::string_view kThresholdTitle = "인식 기준";
inline constexpr std::string_view kThresholdLoose = "느슨";
inline constexpr std::string_view kThresholdStrict = "엄격";
inline constexpr std::string_view kLoginToggle = "로그인 시 실행";
inline constexpr std::string_view kCancel = "취소";

// The action table.
// The letter column's heading, and what a spread at or above the threshold does.
inline constexpr std::string_view kLetter = "글자";
inline constexpr std::string_view kColumnAction = "동작";
inline constexpr std::string_view kColumnValue = "내용";
inline constexpr std::string_view kColumnStrokes = "내 획";
inline constexpr std::string_view kAddIcon = "plus";
inline constexpr std::string_view kDeleteIcon = "minus";
inline constexpr std::string_view kDeleteSelectedTip = "고른 줄 삭제";
inline constexpr std::string_view kAddCustomItem = "직접 입력…";
inline constexpr std::string_view kNoLettersLeft = "남은 글자가 없어요";
inline constexpr std::string_view kDeleteRowItem = "이 줄 삭제";
inline constexpr std::string_view kChooseApp = "앱 선택…";
inline constexpr std::string_view kAppMissingSuffix = " (설치되지 않음)";
// What a binding that names a file type or a link kind, instead of an application, stands for
// while nothing installed opens it.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kRoleNames = {{
    {"x-scheme-handler/mailto", "메일 프로그램"},
    {"x-scheme-handler/http", "웹 브라우저"},
    {"x-scheme-handler/https", "웹 브라우저"},
    {"text/html", "웹 브라우저"},
    {"text/plain", "텍스트 편집기"},
    {"inode/directory", "파일 관리자"},
}};
inline constexpr std::string_view kOtherRoleName = "기본 앱";
inline constexpr std::string_view kChooseFile = "파일 선택…";
inline constexpr std::string_view kNoValue = "—";
inline constexpr std::string_view kExamplePrefix = "예: ";
inline constexpr std::string_view kExampleDomain = "example.com";
inline constexpr std::string_view kChooserConfirm = "선택";

// The add menu's fixed candidates, before the capital letters.
inline constexpr std::array<std::string_view, 6> kDirectionLetters = {"Up",    "Down", "Left",
                                                                      "Right", "/Up",  "/Down"};
inline constexpr std::string_view kCapitalLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The custom-letter prompt.
inline constexpr std::string_view kCustomTitle = "글자 추가";
inline constexpr std::string_view kCustomMessage =
    "그릴 글자를 입력하세요. 대문자와 소문자는 다른 글자예요 (A ≠ a).";
inline constexpr std::string_view kCustomPlaceholder = "예: a, 가, ✓";
inline constexpr std::string_view kCustomConfirm = "추가";

// Shortcut recording.
inline constexpr std::string_view kRecording = "키를 누르세요… (esc 취소)";
inline constexpr std::string_view kDefaultKeyPrefix = "기본 ";
inline constexpr std::string_view kDefaultKeySuffix = " · 눌러서 바꾸기";
inline constexpr std::string_view kRecordPrompt = "눌러서 단축키 입력";

// Letter training and the stroke preview.
inline constexpr std::string_view kTrainButton = "학습";
inline constexpr std::string_view kTrainingLead = "트랙패드에 두 손가락으로 ";
inline constexpr std::string_view kTrainingTail = "를 평소처럼 그려주세요";
inline constexpr std::string_view kTrainingCountLead = "3번 이상 그리면 정확해져요 · 지금까지 ";
inline constexpr std::string_view kTrainingCountTail = "번";
inline constexpr std::string_view kTrainingClear = "지우기";
inline constexpr std::string_view kTrainingDone = "완료";
inline constexpr std::string_view kPreviewLearned = " · 내가 학습한 획";
inline constexpr std::string_view kPreviewBuiltIn = " · 기본 모양";

// Finger-spread calibration and the spread section.
inline constexpr std::string_view kCalibrationBadgeTogether = "2·3";
inline constexpr std::string_view kCalibrationBadgeSpread = "2·4";
inline constexpr std::string_view kCalibrationTogether =
    "검지+중지를 붙여서 트랙패드에 1초쯤 댔다 떼기";
inline constexpr std::string_view kCalibrationSpread =
    "검지+약지를 벌려서 트랙패드에 1초쯤 댔다 떼기";
inline constexpr std::string_view kCounterSeparator = "/";
inline constexpr std::string_view kCalResultNarrow = "붙인 손가락 평균 ";
inline constexpr std::string_view kCalResultWide = "mm · 벌린 손가락 평균 ";
inline constexpr std::string_view kCalResultThreshold = "mm → 기준 ";
inline constexpr std::string_view kMillimetres = "mm";
inline constexpr std::string_view kCalResultOverlap =
    " (두 간격이 겹쳐요. 더 벌려서 다시 해보세요)";
inline constexpr std::string_view kSpreadTitle = "글자 손가락 간격";
inline constexpr std::string_view kSpreadThresholdTail = "mm 이상이면 글자";
inline constexpr std::string_view kReadoutHint =
    "트랙패드에 두 손가락을 대보면 간격이 여기 표시돼요";
inline constexpr std::string_view kReadoutLead = "방금 댄 두 손가락: ";
inline constexpr std::string_view kReadoutArrow = "mm → ";
inline constexpr std::string_view kReadoutScroll = "스크롤";

// Window gesture learning and the window-gesture section.
inline constexpr std::string_view kLearningMoveIcon = "arrow.up.and.down.and.arrow.left.and.right";
inline constexpr std::string_view kLearningResizeIcon = "arrow.up.left.and.arrow.down.right";
inline constexpr std::string_view kLearningMove =
    "창 '이동'에 쓸 동작을 해주세요 (예: 검지 고정 + 중지 아래로)";
inline constexpr std::string_view kLearningResize =
    "창 '크기 조절'에 쓸 동작을 해주세요 (예: 검지 고정 + 중지 위로)";
inline constexpr std::string_view kLearningSameDirection =
    "이동과 크기 동작의 방향이 같아요. 한쪽은 위, 한쪽은 아래로 다시 해주세요";
// printf format: landing distance, held-finger tolerance, slide distance.
inline constexpr const char* kLearningSummary =
    "학습 완료 — 손가락 간격 %.0fmm 이상 · 고정 흔들림 %.1fmm까지 · %.1fmm 넘게 밀면 시작";
inline constexpr std::string_view kWindowGestureTitle = "창 이동 · 크기 동작";
inline constexpr std::string_view kHeldLeft = "왼쪽";
inline constexpr std::string_view kHeldRight = "오른쪽";
inline constexpr std::string_view kWindowHeldTail = " 손가락 고정 · 다른 손가락 ";
inline constexpr std::string_view kArrowUp = "↑";
inline constexpr std::string_view kArrowDown = "↓";
inline constexpr std::string_view kWindowMoveTail = " 이동 / ";
inline constexpr std::string_view kWindowResizeTail = " 크기";

}  // namespace vt::texts
