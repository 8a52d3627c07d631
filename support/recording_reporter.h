// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/dialogs.h"
#include "window/reporter.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavrell::test {

// A file dialog the editor opened, as it was asked.
struct AskedFile {
    std::string title;
    std::string suggestedName; // empty for an open dialog
    std::vector<FileType> types;
};

// A report window the editor showed: `accept` empty when it offered only "Close".
struct ShownReport {
    std::string title;
    std::string text;
    std::string accept;
};

// Keeps what the editor would show, and answers its questions with `answer`. A view's test that
// shows the status line and the question in the window passes those on to the view's own
// reporter, `shownBy`, whose answer (the user's) then counts; failures and notices are only kept.
// The dialogs are answered from the scripts below, front first, each answer used once; when a
// script has run out the user cancels. A view's test passes the dialogs on to `dialogsShownBy`.
class RecordingReporter : public Reporter, public Dialogs {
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

    std::optional<std::filesystem::path>
    askFileToOpen(const std::string& title, const std::vector<FileType>& types) override {
        filesAsked.push_back({title, {}, types});
        if (dialogsShownBy)
            return dialogsShownBy->askFileToOpen(title, types);
        return next(filesToOpen).value_or(std::nullopt);
    }
    std::optional<SaveChoice> askFileToSave(const std::string& title,
                                            const std::string& suggestedName,
                                            const std::vector<FileType>& types) override {
        filesAsked.push_back({title, suggestedName, types});
        if (dialogsShownBy)
            return dialogsShownBy->askFileToSave(title, suggestedName, types);
        return next(filesToSave).value_or(std::nullopt);
    }
    void showReport(const std::string& title, const std::string& text) override {
        reports.push_back({title, text, {}});
        if (dialogsShownBy)
            dialogsShownBy->showReport(title, text);
    }
    bool confirmReport(const std::string& title, const std::string& text,
                       const std::string& accept) override {
        reports.push_back({title, text, accept});
        if (whileAsking)
            whileAsking();
        if (dialogsShownBy)
            return dialogsShownBy->confirmReport(title, text, accept);
        return next(confirmAnswers).value_or(false);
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
    // What happens elsewhere while the question or the confirming report is open, if anything.
    std::function<void()> whileAsking;

    // The dialogs' scripts: a path or nothing (Cancel) for each open dialog, a choice or
    // nothing for each save dialog, true ("Import") or false ("Cancel") for each report that
    // asks.
    std::deque<std::optional<std::filesystem::path>> filesToOpen;
    std::deque<std::optional<SaveChoice>> filesToSave;
    std::deque<bool> confirmAnswers;
    // What the dialogs were asked and shown, in order.
    std::vector<AskedFile> filesAsked;
    std::vector<ShownReport> reports;
    Dialogs* dialogsShownBy = nullptr;

  private:
    template <typename Answer> static std::optional<Answer> next(std::deque<Answer>& script) {
        if (script.empty())
            return std::nullopt;
        Answer answer = std::move(script.front());
        script.pop_front();
        return answer;
    }
};

} // namespace kavrell::test
