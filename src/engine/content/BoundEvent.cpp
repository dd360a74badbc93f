/*
 * Turns the JSON bindings of an event into callable records, writes them back and calls them.
 * Reading has two phases: ReadBindings checks the keys, the target type and the method at once,
 * then defers finding the object through the context. Until that deferred step has run, a binding
 * has no object and calling it does nothing. At run time the event picks CallBindingWith for
 * dynamic bindings, passing its own value, and CallBinding for the rest.
 */
#include "engine/content/BoundEvent.h"

#include "engine/content/JsonText.h"
namespace engine::detail {

namespace {
// An empty type name means the object itself. The failure paths rely on Fail not returning,
// because the pointer is dereferenced right after.
const TypeInfo& TargetType(const std::string& typeName, ReadContext& ctx) {
    if (typeName.empty()) {
        const TypeInfo* go = TypeRegistry::Find("GameObject");
        if (!go) ctx.Fail("internal: the GameObject type is not registered");
        return *go;
    }
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t) ctx.Fail("unknown type \"" + typeName + "\" in the target (not a registered component class)");
    if (!t->isComponent) ctx.Fail("\"" + typeName + "\" in the target is not a component class");
    return *t;
}
}  // namespace

void ReadBindings(const Json& j, std::vector<EventBinding>& out, ReadContext& ctx, int eventArgs) {
    if (j.is_null()) {
        out.clear();
        return;
    }
    if (!j.is_array())
        ctx.Fail(
            "expected a list of bindings [{\"target\": \"Path:Type\", \"method\": \"Name\", \"argument\": "
            "value}], got " +
            Excerpt(j));
    out.clear();
    // Sized first: the deferred resolutions keep the address of their element.
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.PushIndex(i);
        const Json& e = j[i];
        EventBinding& b = out[i];
        if (!e.is_object())
            ctx.Fail("expected a binding {\"target\": ..., \"method\": ...}, got " + Excerpt(e));
        // Unknown keys are refused before the required ones are checked, so a misspelt "argument"
        // is reported instead of silently changing the call.
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& k = it.key();
            if (k != "target" && k != "method" && k != "argument") {
                ctx.Push(k);
                ctx.Fail("unknown key \"" + k + "\" of a binding; expected target, method, argument");
            }
        }
        for (const char* k : {"target", "method"}) {
            if (!e.contains(k)) ctx.Fail(std::string("a binding needs \"") + k + "\"");
            if (!e[k].is_string()) {
                ctx.Push(k);
                ctx.Fail("expected a string, got " + Excerpt(e[k]));
            }
        }
        b.target = e["target"].get<std::string>();
        b.method = e["method"].get<std::string>();
        // Splits at the last colon: "Panel/Door:Door" gives path "Panel/Door" and type "Door",
        // while "Panel/Glow" gives an empty type.
        auto colon = b.target.rfind(':');
        std::string objectPath = colon == std::string::npos ? b.target : b.target.substr(0, colon);
        std::string typeName = colon == std::string::npos ? "" : b.target.substr(colon + 1);

        ctx.Push("target");
        const TypeInfo& type = TargetType(typeName, ctx);
        ctx.Pop();
        ctx.Push("method");
        const MethodInfo* m = type.FindMethod(b.method);
        if (!m) type.FailUnknownMethod(b.method, ctx);
        ctx.Pop();

        b.hasArgument = e.contains("argument");
        b.argument = b.hasArgument ? e["argument"] : Json();
        // The event's value is passed only if content gives no argument and both the method and
        // the event have exactly one. An explicit argument therefore wins over the event's value.
        b.dynamic = !b.hasArgument && m->argCount == 1 && eventArgs == 1;
        b.invoke = m->invoke;
        if (b.hasArgument) ctx.Push("argument");
        if (m->bind) {
            b.call = m->bind(b.argument, ctx);
        } else {  // a hand-built method: its argument is read at each call
            // Captures copies of the argument and file name, so a later call does not depend on
            // the reading context still existing.
            b.call = [inv = m->invoke, arg = b.argument, file = ctx.file](void* o) {
                ReadContext c;
                c.file = file;
                inv(o, arg, c);
            };
        }
        if (b.hasArgument) ctx.Pop();

        b.cast = type.fromObject;
        // The path is saved as text now, because the index is popped before the deferred step runs
        // and its errors need the original place.
        std::string where = ctx.Path();
        ReadContext* c = &ctx;
        // Holds a reference to the list element and a pointer to the context: the list must not be
        // resized, nor either one destroyed, before this has run.
        ctx.Defer([&b, objectPath, typeName, where, c] {
            GameObject* go = ResolveObjectRef(*c, objectPath, where);
            if (typeName.empty()) {
                b.object = Ref<Object>(go);
                return;
            }
            // Takes the first component not yet destroyed whose type name matches exactly, so with
            // duplicates the earliest in the list wins.
            for (auto& comp : go->components())
                if (!comp->destroyed() && typeName == comp->TypeName()) {
                    b.object = Ref<Object>(comp.get());
                    return;
                }
            std::string shown =
                objectPath.empty() || objectPath == "." ? "the root" : "object \"" + objectPath + "\"";
            throw ContentError(c->file, where, shown + " has no " + typeName + " component for this binding");
        });
        ctx.Pop();
    }
}

// Only the values from content are written; the dynamic flag, the callables and the object are
// worked out again on reading. A null argument that was given explicitly is kept, since
// hasArgument decides and not the value.
Json WriteBindings(const std::vector<EventBinding>& bindings) {
    Json a = Json::array();
    for (auto& b : bindings) {
        Json e = {{"target", b.target}, {"method", b.method}};
        if (b.hasArgument) e["argument"] = b.argument;
        a.push_back(std::move(e));
    }
    return a;
}

// A target that is gone, or was not resolved, makes the call a silent no-op.
void CallBinding(const EventBinding& b) {
    if (Object* o = b.object.get(); o && b.call) b.call(b.cast(o));
}

void CallBindingWith(const EventBinding& b, const Json& value) {
    Object* o = b.object.get();
    if (!o || !b.invoke) return;
    // There is no content file at this point, so the context is labelled with the binding's target
    // and method.
    ReadContext ctx;
    ctx.file = "event binding " + b.target + " " + b.method;
    b.invoke(b.cast(o), value, ctx);
}

}  // namespace engine::detail
