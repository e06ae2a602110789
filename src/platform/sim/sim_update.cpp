/*
 * Simulated network, unpacking and update checks: each call adds a record line, then answers from
 * what the test set, with HTTP answers arriving on the main queue.
 */
#include "platform/sim/sim_update.h"

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/format.h"

namespace vt {
namespace fs = std::filesystem;

void SimHttp::answer(std::function<void()> completion) {
  // A positive latency delays the completion by that many virtual seconds; otherwise it is posted
  // for the queue's next turn.
  if (latency_ > 0)
    main_.schedule(latency_, std::move(completion));
  else
    main_.post(std::move(completion));
}

void SimHttp::fetch(const std::string& url, double timeout, DataCompletion done) {
  record_.add(formatted("fetch %s %g", url.c_str(), timeout));
  std::optional<std::string> body;
  // The body is taken at request time, so later setBody or remove calls do not change this answer;
  // an unknown address answers with no body.
  if (auto found = bodies_.find(url); found != bodies_.end()) body = found->second;
  answer([done = std::move(done), body = std::move(body)] { done(body); });
}

void SimHttp::download(const std::string& url, const std::string& path, DownloadCompletion done) {
  record_.add("download " + url);
  std::optional<std::string> content;
  if (auto found = files_.find(url); found != files_.end()) content = found->second;
  answer([done = std::move(done), content = std::move(content), path] {
    bool written = false;
    if (content) {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      // True only if the content was written and flushed; an unknown address reports false and
      // leaves the path untouched.
      written = static_cast<bool>(out << *content) && static_cast<bool>(out.flush());
    }
    done(written);
  });
}

bool SimArchive::unzip(const OpenFile& zip, const std::string& folder) {
  record_.add("unzip " + zip.path() + " " + folder);
  // The unzip line is recorded even when set to fail.
  if (fails_) return false;
  std::error_code error;
  for (const auto& entry : entries_) {
    fs::path target = fs::path(folder) / entry;
    if (!entry.empty() && entry.back() == '/') {
      fs::create_directories(target, error);
    } else {
      fs::create_directories(target.parent_path(), error);
      // Each file holds its own entry name as content.
      std::ofstream(target, std::ios::binary) << entry;
    }
  }
  return true;
}

bool SimUpdateVerifier::verifyArchive(const OpenFile& archive, std::int64_t build,
                                      const std::optional<std::string>& signature) {
  // Records "-" when there is no signature, then returns the preset answer.
  record_.add("verify-archive " + archive.path() + " " + std::to_string(build) + " " +
              signature.value_or("-"));
  return archiveAccepted_;
}

bool SimUpdateVerifier::verifyBundle(const std::string& bundle,
                                     const std::string& installedBundle) {
  record_.add("verify-bundle " + bundle + " " + installedBundle);
  return bundleAccepted_;
}

}  // namespace vt
