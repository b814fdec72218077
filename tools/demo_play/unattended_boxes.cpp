/*
 * Resets the message box backend to an empty one and forgets the boxes shown so far;
 * UnexpectedBoxes then reports every box shown since except the quit question, matched by exact
 * caption and text in Japanese or English.
 */
#include "tools/demo_play/unattended_boxes.h"

#include "platform/win/message_box.h"

namespace demo {

namespace {

bool IsQuitQuestion(const platform::ShownMessageBox& box) {
    return (box.caption == "終了確認" && box.text == "終了しますか？\n") ||
           (box.caption == "End confirmation" && box.text == "Would you like to quit?\n");
}

}  // namespace

void AnswerBoxesUnattended() {
    platform::SetMessageBoxBackend({});
    platform::ClearShownMessageBoxes();
}

std::vector<std::string> UnexpectedBoxes() {
    std::vector<std::string> boxes;
    for (const platform::ShownMessageBox& box : platform::ShownMessageBoxes())
        if (!IsQuitQuestion(box)) boxes.push_back(box.caption + "|" + box.text);
    return boxes;
}

}  // namespace demo
