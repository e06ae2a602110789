#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/http.h"
#include "platform/main_queue.h"
#include "platform/sim/sim_record.h"
#include "platform/update_verifier.h"

namespace vt {

// A network of addresses the test fills in. Every request is recorded ("fetch <url> <timeout>",
// "download <url>") and answered on the main queue after `latency` seconds of virtual time; an
// address with no answer set fails.
class SimHttp : public Http {
 public:
  SimHttp(MainQueue& mainQueue, SimRecord& record) : main_(mainQueue), record_(record) {}

  void fetch(const std::string& url, double timeout, DataCompletion done) override;
  void download(const std::string& url, const std::string& path, DownloadCompletion done) override;

  void setBody(const std::string& url, std::string body) { bodies_[url] = std::move(body); }
  void setFile(const std::string& url, std::string content) { files_[url] = std::move(content); }
  // The address stops answering.
  void remove(const std::string& url) {
    bodies_.erase(url);
    files_.erase(url);
  }
  // Virtual seconds between a request and its completion (0: the next turn of the main queue).
  void setLatency(double seconds) { latency_ = seconds; }

 private:
  void answer(std::function<void()> completion);

  MainQueue& main_;
  SimRecord& record_;
  std::map<std::string, std::string> bodies_;
  std::map<std::string, std::string> files_;
  double latency_ = 0;
};

// Unpacking recorded as "unzip <zip> <folder>": creates the entries the test lists (a name
// ending in "/" is a folder) or, when set to fail, nothing.
class SimArchive : public Archive {
 public:
  explicit SimArchive(SimRecord& record) : record_(record) {}
  bool unzip(const OpenFile& zip, const std::string& folder) override;

  void setEntries(std::vector<std::string> entries) { entries_ = std::move(entries); }
  void setFails(bool fails) { fails_ = fails; }

 private:
  SimRecord& record_;
  std::vector<std::string> entries_;
  bool fails_ = false;
};

// Answers both checks as the test sets them (both pass by default), recording
// "verify-archive <archive> <build> <signature or ->" and "verify-bundle <bundle> <installed>".
class SimUpdateVerifier : public UpdateVerifier {
 public:
  explicit SimUpdateVerifier(SimRecord& record) : record_(record) {}
  bool verifyArchive(const OpenFile& archive, std::int64_t build,
                     const std::optional<std::string>& signature) override;
  bool verifyBundle(const std::string& bundle, const std::string& installedBundle) override;

  void setArchiveAccepted(bool accepted) { archiveAccepted_ = accepted; }
  void setBundleAccepted(bool accepted) { bundleAccepted_ = accepted; }

 private:
  SimRecord& record_;
  bool archiveAccepted_ = true;
  bool bundleAccepted_ = true;
};

}  // namespace vt
