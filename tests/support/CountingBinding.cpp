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
    return !Fails(step) && PassOn(step);
}

bool CountingBinding::PassOn(BindingStep step)
{
    if (!wrapped_)
        return true;
    switch (step) {
    case BindingStep::AcquireSurface:
        return wrapped_->AcquireSurface();
    case BindingStep::ChooseFormat:
        return wrapped_->ChooseFormat();
    case BindingStep::ApplyFormat:
        return wrapped_->ApplyFormat();
    case BindingStep::CreateContext:
        return wrapped_->CreateContext();
    case BindingStep::MakeCurrent:
        return wrapped_->MakeCurrent();
    case BindingStep::ReleaseCurrent:
        return wrapped_->ReleaseCurrent();
    case BindingStep::DeleteContext:
        return wrapped_->DeleteContext();
    case BindingStep::ReleaseSurface:
        return wrapped_->ReleaseSurface();
    case BindingStep::SwapBuffers:
        wrapped_->SwapBuffers();
        return true;
    }
    return false;
}
