/*
 * Every step ends up in Run, which writes it to the log and the counters first and only then lets
 * it fail or go on to the wrapped binding, so failed steps are counted too. Run and ClearLog
 * change log and counters together, which keeps the two in agreement. The numeric value of a
 * BindingStep indexes both the counters and the table in PassOn, so all three must keep one order.
 */
#include "tests/support/CountingBinding.h"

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

void CountingBinding::ClearLog()
{
    log_.clear();
    counts_.fill(0);
}

bool CountingBinding::Run(BindingStep step)
{
    log_.push_back(step);
    ++counts_[static_cast<size_t>(step)];
    // When Fails says yes, && stops here and the wrapped binding never sees the step.
    return !Fails(step) && PassOn(step);
}

bool CountingBinding::PassOn(BindingStep step)
{
    // The steps that report success, in BindingStep's order; SwapBuffers,
    // the last step, reports nothing.
    static constexpr std::array<bool (GLBinding::*)(), BindingStepCount - 1> Steps = {
        &GLBinding::AcquireSurface, &GLBinding::ChooseFormat,   &GLBinding::ApplyFormat,
        &GLBinding::CreateContext,  &GLBinding::MakeCurrent,    &GLBinding::ReleaseCurrent,
        &GLBinding::DeleteContext,  &GLBinding::ReleaseSurface,
    };
    if (!wrapped_)
        return true;
    // Handled apart because its index, 8, lies past the table's last entry, 7.
    if (step == BindingStep::SwapBuffers) {
        wrapped_->SwapBuffers();
        return true;
    }
    return (wrapped_.get()->*Steps[static_cast<size_t>(step)])();
}
