#pragma once

#include <optional>
#include <string>

namespace quillon {

// How a message to the user looks.
enum class MessageKind { Information, Warning, Error, Confirmation };

// The buttons a question offers.
enum class QuestionButtons { Ok, YesNo, YesNoCancel };

// The user's answer to a question.
enum class Answer { Ok, Yes, No, Cancel };

// The one way the application core asks the user something; the windows, the command line and
// the tests each answer it their own way.
class UserQuestions {
public:
    virtual ~UserQuestions() = default;
    // Shows text with the buttons and returns the button chosen.
    virtual Answer Ask(MessageKind kind, QuestionButtons buttons, const std::string& text) = 0;
    // Asks for a text (masked for a password); nothing when the user cancels.
    virtual std::optional<std::string> AskText(const std::string& caption, const std::string& text,
                                               bool masked) = 0;
};

} // namespace quillon
