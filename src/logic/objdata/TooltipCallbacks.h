// The two handler holders a shown tooltip and its owner trade: the tooltip renderer gives the
// owner a way to hide the tooltip early, and the owner gives the tooltip what to call when it
// expires. Each side keeps the other's holder by weak reference only.
#pragma once

#include <functional>
#include <utility>

namespace zorva::game::logic {

class TooltipHandlerHolder {
public:
    using Handler = std::function<void()>;

    // Nothing for an empty handler.
    void operator()() const;
    const Handler& handler() const { return m_handler; }

protected:
    // An empty handler is reported under the check's text and kept.
    TooltipHandlerHolder(Handler handler, const char* check);

private:
    Handler m_handler;
};

class TooltipHideCallback : public TooltipHandlerHolder {
public:
    explicit TooltipHideCallback(Handler handler)
        : TooltipHandlerHolder(std::move(handler), "hide_tooltip_handler") {}
};

class TooltipExpiredCallback : public TooltipHandlerHolder {
public:
    explicit TooltipExpiredCallback(Handler handler)
        : TooltipHandlerHolder(std::move(handler), "on_tooltip_expired_handler") {}
};

} // namespace zorva::game::logic
