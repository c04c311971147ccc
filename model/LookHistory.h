#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// The undo and redo history of a look: the look as it is now, the looks it
// was before (to undo to) and the looks undone (to redo). `Look` is a value
// with ==; what is not a look setting (the model's rotation) is not in it and
// so is never undone.
template <class Look> class LookHistory {
public:
    explicit LookHistory(Look start, size_t maximumSteps = 1000)
        : current_(std::move(start)), maximumSteps_(maximumSteps)
    {}

    const Look& Current() const { return current_; }
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    size_t UndoSteps() const { return undo_.size(); }

    // The look has changed to `after`: one step, which clears what was
    // undone. A change to the same look is no step. Ends a drag. Returns
    // whether `after` differs from the current look, which it now is.
    bool Record(Look after)
    {
        dragging_ = false;
        return Push(std::move(after));
    }

    // The look has changed to `after` in the course of a continuous drag (a
    // track, a colour field, the light): the first change of the drag is a
    // step, the rest amend it, until EndDrag or a Record. Returns whether
    // `after` differs from the current look, which it now is.
    bool RecordDrag(Look after)
    {
        if (dragging_) {
            if (after == current_)
                return false;
            current_ = std::move(after);
            return true;
        }
        dragging_ = Push(std::move(after));
        return dragging_;
    }

    void EndDrag() { dragging_ = false; }

    // The result of an undo or a redo: the look to show, if any step could be
    // taken, and how many steps were passed over because their look could
    // not be brought back.
    struct Step {
        std::optional<Look> Shown;
        size_t Skipped = 0;
    };

    // Steps back to the latest earlier look that `restorable` accepts (say,
    // one whose picture file is still there); the looks it refuses are
    // dropped from the history. `restorable` is called with each candidate
    // and may load what it needs; when it accepts, the look is current.
    template <class Restorable> Step Undo(Restorable&& restorable)
    {
        return Move(undo_, redo_, restorable);
    }

    // As Undo, forward over the looks undone.
    template <class Restorable> Step Redo(Restorable&& restorable)
    {
        return Move(redo_, undo_, restorable);
    }

    // The look Undo or Redo tries first, or null when there is none: for a
    // caller that brings a look back in its own time, then takes the step
    // (Undo or Redo with nothing refused) or skips it.
    const Look* NextUndo() const { return undo_.empty() ? nullptr : &undo_.back(); }
    const Look* NextRedo() const { return redo_.empty() ? nullptr : &redo_.back(); }
    // Drops NextUndo (NextRedo) from the history, as Undo (Redo) drops a
    // look that `restorable` refuses; the current look stays.
    void SkipUndo() { Skip(undo_); }
    void SkipRedo() { Skip(redo_); }

    Step Undo()
    {
        return Undo([](const Look&) { return true; });
    }
    Step Redo()
    {
        return Redo([](const Look&) { return true; });
    }

    // Forgets every step: the look `start` is current with nothing to undo.
    void Reset(Look start)
    {
        current_ = std::move(start);
        undo_.clear();
        redo_.clear();
        dragging_ = false;
    }

private:
    // Returns whether a step was made.
    bool Push(Look after)
    {
        if (after == current_)
            return false;
        undo_.push_back(std::move(current_));
        if (undo_.size() > maximumSteps_)
            undo_.erase(undo_.begin());
        current_ = std::move(after);
        redo_.clear();
        return true;
    }

    void Skip(std::vector<Look>& from)
    {
        dragging_ = false;
        if (!from.empty())
            from.pop_back();
    }

    template <class Restorable>
    Step Move(std::vector<Look>& from, std::vector<Look>& to, Restorable& restorable)
    {
        dragging_ = false;
        Step step;
        while (!from.empty()) {
            Look candidate = std::move(from.back());
            from.pop_back();
            if (restorable(static_cast<const Look&>(candidate))) {
                to.push_back(std::move(current_));
                current_ = std::move(candidate);
                step.Shown = current_;
                return step;
            }
            ++step.Skipped;
        }
        return step;
    }

    Look current_;
    std::vector<Look> undo_;
    std::vector<Look> redo_;
    size_t maximumSteps_;
    bool dragging_ = false;
};
