/*
 * Stores a callable and invokes it on update, ignoring the progress value.
 */
#include "engine/actions/CallFunc.h"

#include <utility>

namespace qm {

RefPtr<CallFunc> CallFunc::create(Function function) {
    return make<CallFunc>(std::move(function));
}

CallFunc::CallFunc(Function function) : function_(std::move(function)) {}

void CallFunc::update(float /*t*/) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (function_) {
        function_();
    }
}

RefPtr<Action> CallFunc::clone() const {
    return create(function_);
}

}  // namespace qm
