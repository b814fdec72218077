// Message boxes in a run that nobody watches (the screenshot program under
// Xvfb): a real box there would wait for ever for an answer.
#pragma once

#include <string>
#include <vector>

namespace demo {

// From now on boxes go the headless way: written to standard error and
// answered at once, the question on closing the window during play with
// "Yes". Forgets the boxes shown so far.
void AnswerBoxesUnattended();

// The boxes shown since, as "caption|text", but for the question on closing
// the window, which ends every walk that stops during play.
std::vector<std::string> UnexpectedBoxes();

}  // namespace demo
