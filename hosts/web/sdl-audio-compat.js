// SDL 2.26's audio code calls two helpers of newer emscripten releases by name; this
// emscripten (3.1.6) has no such globals, so the module defines them. The page resumes
// the audio context on the first touch, click or key (browsers refuse sound before).
function autoResumeAudioContext(ctx) {
  ["keydown", "mousedown", "touchstart", "pointerdown"].forEach(function (type) {
    window.addEventListener(type, function resume() {
      if (ctx.state === "suspended" && !document.hidden) ctx.resume();
    }, { once: true, capture: true, passive: true });
  });
}
function dynCall(sig, ptr, args) {
  return wasmTable.get(ptr).apply(null, args || []);
}
