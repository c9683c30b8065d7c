// Opening the event editor on a multiple-choice question of 50 answers, each with 3 actions:
// the time from creating the dialog to the first paint of its choice list, beside the model
// floor, building the same working copies alone (the question's event manager and one
// listener copy per answer, as the choice page makes them). Needs a display:
//   tests/support/with-xvfb.sh build/rel/bin/bench_interaction_event_editor [runs]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <wx/app.h>

#include "bench/benchutil.h"
#include "bench/guibenchutil.h"
#include "editors/interaction/kxeventeditordialog.h"
#include "editors/interaction/kxeventeditorpanel.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxeventmanager.h"
#include "model/project/kxslide.h"
#include "widgets/kxlistctrl.h"

namespace {

using Clock = std::chrono::steady_clock;

// The number of toggles the question is filled up to; the report prints how many it really got.
constexpr int kAnswers = 50;
constexpr int kActionsPerAnswer = 3;

// Builds one action that carries a slide count. The data is held through a pointer to its base
// type because that is the variable SetData is given.
std::unique_ptr<CKXSAction> GoForward(int slides)
{
    auto action = std::make_unique<CKXSAction>();
    std::unique_ptr<CKXSActionData> data = std::make_unique<CKXSActionDataInt>(slides);
    action->SetData(data, kxSACTION_GO_FORWARD);
    return action;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    int wxArgc = 1;
    // Created before the project and destroyed after it, since the project lives in the inner
    // block.
    kxbench::GuiBenchSession session(wxArgc, argv, "event_editor");
    if (!session.Started())
        return 2;
    {
        CKXProject project;
        if (!session.CreateProject(project))
            return 2;
        auto* slide = new CKXSlide();
        project.AddSlide(slide);
        auto made = std::make_unique<CKXQuestionControl>(1, false, &project);
        // Kept for later use, because the slide takes over the question on the next line.
        CKXQuestionControl* question = made.get();
        slide->AddTopLevelControl(made.release(), -1);
        std::vector<CKXToggleControl*> toggles;
        // Counts the toggles instead of adding a fixed number, so answers the question starts with
        // are included. It also stops when the question accepts no more.
        while (question->CanAddAnswer() && question->CollectToggles(toggles) < kAnswers) {
            std::unique_ptr<CKXControl> answer = question->AddAnswer();
            // A negative result means the answer was not taken, and the unique_ptr then frees it.
            // Once it is taken, release() below leaves it to the question.
            if (!answer || question->AddChildControl(answer.get(), -1) < 0)
                break;
            answer.release();
        }
        // Collected again because the last count may date from before the last answer was added.
        question->CollectToggles(toggles);
        for (CKXToggleControl* toggle : toggles)
            if (CKXEventManager* events = toggle->GetEventManager()) {
                // Reuses a listener for this event if the toggle already has one, so the actions
                // do not end up on a second one.
                CKXEventListener* selected = events->FindOrAddListener(kxEVENT_SELECTED, wxString());
                // The three actions go forward by 1, 2 and 3 slides, so they differ from each
                // other.
                for (int i = 0; i < kActionsPerAnswer; ++i)
                    selected->AddAction(GoForward(i + 1));
            }
        question->GetEventManager()->SetFlags(kxEVTMAN_SCORE_BY_ANSWER | kxEVTMAN_ACTION_BY_ANSWER);
        kxbench::GuiBenchDocument document;
        document.project = &project;

        std::vector<double> floor, open;
        for (int run = 0; run < runs; ++run) {
            // The copies are made and freed inside the block, so the floor includes their release.
            auto start = Clock::now();
            {
                CKXEventManager copy(*question->GetEventManager());
                std::vector<std::unique_ptr<CKXEventListener>> choices;
                for (CKXToggleControl* toggle : toggles)
                    if (const CKXEventManager* events = toggle->GetEventManager())
                        if (const CKXEventListener* selected = events->FindListenerByType(kxEVENT_SELECTED))
                            choices.push_back(std::make_unique<CKXEventListener>(*selected));
            }
            floor.push_back(1000 * kxbench::Seconds(start));

            start = Clock::now();
            auto* dialog = new CKXEventEditorDialog(nullptr, wxID_ANY, "Event Editor");
            dialog->LoadObject(&document, question);
            bool painted = false;
            // The page is looked up after LoadObject, when the question has been loaded, and the
            // handler is bound before Show so the first paint cannot be missed. Skip lets the list
            // draw itself.
            if (CKXMultiChoiceEventPanel* page = dialog->GetChoicePage())
                page->GetList()->GetContentPanel()->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
                    painted = true;
                    e.Skip();
                });
            dialog->Show();
            // Ends at the first paint, or after 2,000 turns of at least 1 ms, so a dialog that
            // never paints its list cannot hang the bench.
            for (int i = 0; i < 2000 && !painted; ++i)
                wxTheApp->Yield(true), wxMilliSleep(1);
            // Read before the dialog is destroyed, so closing it is not counted.
            open.push_back(1000 * kxbench::Seconds(start));
            dialog->Destroy();
            // Lets the delayed destruction finish, so it does not spill into the next run's times.
            kxbench::GuiBenchSession::Settle();
        }
        std::printf("load %s\n", kxbench::LoadAverage().c_str());
        std::printf("question of %zu answers x %d actions, %d runs\n", toggles.size(), kActionsPerAnswer, runs);
        std::printf("model floor (working copies alone): median %.3f ms\n", kxbench::Median(floor));
        std::printf("event editor to first paint of its choice list: median %.1f ms\n", kxbench::Median(open));
        // The lower bound keeps the division defined if the floor is measured as zero.
        std::printf("ratio to the floor: %.0f\n", kxbench::Median(open) / std::max(kxbench::Median(floor), 1e-6));
        project.Close(false);
    }
    return 0;
}
