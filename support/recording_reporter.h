// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/reporter.h"

#include <functional>
#include <string>
#include <vector>

namespace kavrell::test {

// Keeps what the editor would show, and answers its questions with `answer`. A view's test that
// shows the status line and the question in the window passes those on to the view's own
// reporter, `shownBy`, whose answer (the user's) then counts; failures and notices are only kept.
class RecordingReporter : public Reporter {
  public:
    void failure(const std::string& message) override { failures.push_back(message); }
    void notice(const std::string& message) override { notices.push_back(message); }
    void status(const std::string& line) override {
        statuses.push_back(line);
        if (shownBy)
            shownBy->status(line);
    }
    void standingNotice(const std::string& text) override {
        standing = text;
        if (shownBy)
            shownBy->standingNotice(text);
    }
    bool ask(const std::string& question, const std::string& proceed) override {
        questions.push_back(question);
        proceedCaptions.push_back(proceed);
        if (whileAsking)
            whileAsking();
        return shownBy ? shownBy->ask(question, proceed) : answer;
    }

    // The status line as it stands: the last line said.
    [[nodiscard]] std::string statusLine() const {
        return statuses.empty() ? std::string() : statuses.back();
    }

    std::vector<std::string> failures;
    std::vector<std::string> notices;
    std::vector<std::string> statuses;
    std::string standing;
    std::vector<std::string> questions;
    std::vector<std::string> proceedCaptions;
    bool answer = false; // Cancel
    Reporter* shownBy = nullptr;
    // What happens elsewhere while the question is open, if anything.
    std::function<void()> whileAsking;
};

} // namespace kavrell::test
