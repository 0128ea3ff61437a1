// The Ok of the scheme selection: what it asks, and what it changes for each answer.
#include "app/DataModule.h"
#include "app/SchemeChoice.h"
#include "model/elements/TElemProject.h"

#include <gtest/gtest.h>

#include <deque>

using namespace quillon;

namespace {

class OneAnswer : public UserQuestions {
public:
    explicit OneAnswer(Answer answer) : m_answer(answer) {}
    Answer Ask(MessageKind, QuestionButtons, const std::string& text) override {
        asked.push_back(text);
        return m_answer;
    }
    std::optional<std::string> AskText(const std::string&, const std::string&, bool) override {
        return std::nullopt;
    }
    std::vector<std::string> asked;

private:
    Answer m_answer;
};

TEST(SchemeChoiceTest, ChangingTheSchemeOfAnOpenProject) {
    struct Case {
        const char* what;
        bool modified;
        Answer answer;
        bool saves;
        bool closes;
        const char* question;
    };
    for (const Case& c : std::vector<Case>{
             {"modified, Yes, saved", true, Answer::Yes, true, true, kSchemeChangeSaveQuestion},
             {"modified, Yes, save failed", true, Answer::Yes, false, false,
              kSchemeChangeSaveQuestion},
             {"modified, No", true, Answer::No, false, true, kSchemeChangeSaveQuestion},
             {"modified, Cancel", true, Answer::Cancel, false, false, kSchemeChangeSaveQuestion},
             {"unmodified, Yes", false, Answer::Yes, false, true, kSchemeChangeCloseQuestion},
             {"unmodified, No", false, Answer::No, false, false, kSchemeChangeCloseQuestion}}) {
        TdmTessora state(QUILLON_DATA_DIR, SchemeCode::Uk);
        state.UseConfiguration(std::make_unique<AppConfiguration>(""));
        ASSERT_TRUE(state.NewProject(false));
        TElemProject* before = state.Project();
        // The old project is told by its caption: a new one may be allocated at the same address.
        before->CaptionProperty().SetValueAsString("the open project", {});
        if (c.modified)
            before->SetModified();
        OneAnswer questions(c.answer);
        int saves = 0;
        auto save = [&] {
            ++saves;
            if (c.saves)
                state.Project()->ClearModified();
            return c.saves;
        };
        bool closed = ApplySchemeChoice(state, questions, SchemeCode::Irish, false, save);
        EXPECT_EQ(closed, c.closes) << c.what;
        ASSERT_EQ(questions.asked.size(), 1u) << c.what;
        EXPECT_EQ(questions.asked[0], c.question) << c.what;
        EXPECT_EQ(state.SchemeType(), c.closes ? SchemeCode::Irish : SchemeCode::Uk) << c.what;
        EXPECT_EQ(state.Project()->CaptionProperty().GetValueAsString({}) != "the open project",
                  c.closes)
            << c.what;
        // The new project is one of the Irish scheme, with its company type.
        if (c.closes) {
            EXPECT_EQ(state.Project()->CompanyTypeValue(), 3) << c.what;
        }
        EXPECT_EQ(ShowSchemeSelectionAtStart(state), !c.closes) << c.what;
        EXPECT_EQ(saves, c.modified && c.answer == Answer::Yes ? 1 : 0) << c.what;
    }
}

TEST(SchemeChoiceTest, SameSchemeOrNoProjectAsksNothing) {
    TdmTessora state(QUILLON_DATA_DIR, SchemeCode::Uk);
    state.UseConfiguration(std::make_unique<AppConfiguration>(""));
    OneAnswer questions(Answer::Cancel);
    EXPECT_TRUE(ApplySchemeChoice(state, questions, SchemeCode::Irish, true, {}));
    EXPECT_EQ(state.SchemeType(), SchemeCode::Irish);
    ASSERT_NE(state.Defaults(), nullptr);
    ASSERT_TRUE(state.NewProject(false));
    state.Project()->SetModified();
    EXPECT_TRUE(ApplySchemeChoice(state, questions, SchemeCode::Irish, true, {}));
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_TRUE(state.Project()->IsModifiedTree());
}

} // namespace
