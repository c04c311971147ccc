/*
 * Answers every step by itself: Run logs it, then reports success unless it is the chosen one.
 * Call counts are worked out from the log instead of being stored, so clearing the log resets them
 * as well.
 */
#include "tests/support/FailingBinding.h"

#include <algorithm>

std::string_view StepName(BindingStep step)
{
    switch (step) {
    case BindingStep::AcquireSurface:
        return "AcquireSurface";
    case BindingStep::ChooseFormat:
        return "ChooseFormat";
    case BindingStep::ApplyFormat:
        return "ApplyFormat";
    case BindingStep::CreateContext:
        return "CreateContext";
    case BindingStep::MakeCurrent:
        return "MakeCurrent";
    case BindingStep::ReleaseCurrent:
        return "ReleaseCurrent";
    case BindingStep::DeleteContext:
        return "DeleteContext";
    case BindingStep::ReleaseSurface:
        return "ReleaseSurface";
    case BindingStep::SwapBuffers:
        return "SwapBuffers";
    }
    return "UnknownStep";
}

std::ostream& operator<<(std::ostream& out, BindingStep step)
{
    return out << StepName(step);
}

int FailingBinding::Calls(BindingStep step) const
{
    return static_cast<int>(std::count(log_.begin(), log_.end(), step));
}

bool FailingBinding::Run(BindingStep step)
{
    log_.push_back(step);
    // Without a chosen step the optional is empty and compares unequal to every step, so all
    // succeed.
    return step != failing_;
}
