// The browser host's page side: the canvas, the waits, the input, the sound and the page's
// status line, as functions that host_web.cpp calls (declared there in extern "C"). Linked into
// the web programs with emcc --js-library; the functions share emscripten's scope (Module,
// HEAP32, HEAPU8, UTF8ToString, Asyncify).
mergeInto(LibraryManager.library, {
  // The canvas "#screen" with a 2D context, and the 640 x 480 picture behind it; 0 when there
  // is none. The picture is a canvas of its own, which "#screen" shows enlarged by a whole
  // factor with nearest neighbour (1 unless the page asks for more, Module.ondaraEnlarge):
  // a page drawn at a scale that is not whole enlarges it by the next whole factor and lets
  // the browser scale that down smoothly, so that every one-pixel line keeps one width.
  web_canvas_open: function() {
    var canvas = document.getElementById("screen");
    if (!canvas) return 0;
    var picture = document.createElement("canvas");
    picture.width = 640;
    picture.height = 480;
    var drawn = picture.getContext("2d", {alpha : false});
    var context = canvas.getContext("2d", {alpha : false});
    if (!context || !drawn) return 0;
    Module.ondaraCanvas = canvas;
    Module.ondaraContext = context;
    Module.ondaraPicture = picture;
    Module.ondaraPictureContext = drawn;
    Module.ondaraImage = drawn.createImageData(640, 480);
    Module.ondaraEnlarge = function(factor) {
      factor = Math.max(1, Math.min(4, Math.round(factor) || 1));
      if (canvas.width !== 640 * factor) {
        canvas.width = 640 * factor;
        canvas.height = 480 * factor;
      }
      Module.ondaraFactor = factor;
      context.imageSmoothingEnabled = false;
      context.drawImage(picture, 0, 0, 640 * factor, 480 * factor);
    };
    Module.ondaraEnlarge(Module.ondaraWantedFactor || 1);
    return 1;
  },
  // Shows rows y1..y2 of 640 x 480 RGBA bytes on the canvas, noting when (page time in ms)
  // and how many rows the canvas was given so far.
  web_canvas_show: function(rgba, y1, y2) {
    var from = y1 * 640 * 4, to = (y2 + 1) * 640 * 4, rows = y2 - y1 + 1;
    var k = Module.ondaraFactor;
    Module.ondaraImage.data.set(HEAPU8.subarray(rgba + from, rgba + to), from);
    Module.ondaraPictureContext.putImageData(Module.ondaraImage, 0, 0, 0, y1, 640, rows);
    Module.ondaraContext.drawImage(Module.ondaraPicture, 0, y1, 640, rows, 0, y1 * k, 640 * k, rows * k);
    Module.ondaraShownAt = performance.now();
    Module.ondaraRowsShown = (Module.ondaraRowsShown || 0) + rows;
  },
  // Graphics mode off: the canvas goes black, as the PC's screen does in text mode.
  web_canvas_close: function() {
    if (!Module.ondaraContext) return;
    Module.ondaraPictureContext.fillStyle = "#000";
    Module.ondaraPictureContext.fillRect(0, 0, 640, 480);
    Module.ondaraContext.fillStyle = "#000";
    Module.ondaraContext.fillRect(0, 0, Module.ondaraCanvas.width, Module.ondaraCanvas.height);
  },
  // The frame pixel under a point of the page (client coordinates); 0 when there is no canvas.
  web_frame_position: function(client_x, client_y, x, y) {
    var canvas = document.getElementById("screen");
    if (!canvas) return 0;
    var r = canvas.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return 0;
    HEAP32[x >> 2] = Math.floor((client_x - r.left) * 640 / r.width);
    HEAP32[y >> 2] = Math.floor((client_y - r.top) * 480 / r.height);
    return 1;
  },
  // Sleeps until ms have passed (ms < 0: without a time limit) or an input event comes,
  // whichever is first; the input callbacks end the sleep through Module.ondaraWake.
  web_wait__deps: ["$Asyncify"],
  web_wait: function(ms) {
    Asyncify.handleSleep(function(wakeUp) {
      var timer = 0;
      var done = false;
      var finish = function() {
        if (done) return;
        done = true;
        clearTimeout(timer);
        Module.ondaraWake = null;
        wakeUp();
      };
      if (ms >= 0) timer = setTimeout(finish, ms);
      Module.ondaraWake = finish;
    });
  },
  // Input from the page: pointer events on the canvas (captured while the button is held),
  // keys on the canvas and on the text input "#keys", the text typed into "#keys", and the page
  // losing the focus. Each goes to an exported function below, and then ends a sleep.
  web_input_install: function() {
    var canvas = document.getElementById("screen");
    if (!canvas || Module.ondaraInput) return;
    var keys = document.getElementById("keys");
    // Texts go through the host's own buffer, never the program's stack (it is asleep on it).
    var text = function(value) {
      var buffer = Module._ondara_web_buffer();
      Module.stringToUTF8(value, buffer, 1024);
      return buffer;
    };
    var key = function(name, ctrl, alt, meta) {
      return Module._ondara_web_key(text(name), ctrl ? 1 : 0, alt ? 1 : 0, meta ? 1 : 0);
    };
    var wake = function() {
      // Run the program now, still inside the event, so that what it does (opening a field,
      // and with it the phone's keyboard) happens within the user's gesture.
      if (Module.ondaraWake) Module.ondaraWake();
    };
    var held = null;  // the pointer holding the button
    var aimed = null;  // the place a finger holding the button was taken to (see touchPlace)
    // A finger's touch area: a place of the picture that answers to a click (the page's
    // Module.ondaraControls, frame pixels with edges included) answers to a finger within a
    // box of at least 44 CSS pixels around its centre, wherever no other place's own
    // rectangle lies; where such boxes overlap, the place nearest to the finger takes it. The
    // finger then acts at the place's centre. Returns that place, or null (the finger acts
    // where it is).
    var touchPlace = function(fx, fy, scale) {
      var places = Module.ondaraControls || [];
      var best = null, bestDistance = Infinity;
      for (var i = 0; i < places.length; ++i) {
        var c = places[i];
        if (fx >= c.x1 && fx <= c.x2 && fy >= c.y1 && fy <= c.y2) return null;  // on a place itself
        var cx = (c.x1 + c.x2 + 1) / 2, cy = (c.y1 + c.y2 + 1) / 2;
        var half_w = Math.max(c.x2 - c.x1 + 1, 44 / scale) / 2;
        var half_h = Math.max(c.y2 - c.y1 + 1, 44 / scale) / 2;
        if (Math.abs(fx + 0.5 - cx) > half_w || Math.abs(fy + 0.5 - cy) > half_h) continue;
        var dx = Math.max(c.x1 - fx, 0, fx - c.x2), dy = Math.max(c.y1 - fy, 0, fy - c.y2);
        var distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
          best = c;
          bestDistance = distance;
        }
      }
      return best;
    };
    var pointer = function(kind, e) {
      var touch = e.pointerType === "touch";
      var x = e.clientX, y = e.clientY;
      if (touch) {
        var r = canvas.getBoundingClientRect();
        if (r.width > 0) {
          var scale = r.width / 640;
          var fx = Math.floor((x - r.left) / scale), fy = Math.floor((y - r.top) * 480 / r.height);
          var place = kind === 1 ? touchPlace(fx, fy, scale) : aimed;
          // A finger held on a place stays on it while it stays within the place's touch area.
          if (place && kind !== 1 && touchPlace(fx, fy, scale) !== place &&
              !(fx >= place.x1 && fx <= place.x2 && fy >= place.y1 && fy <= place.y2)) {
            place = null;
          }
          if (kind === 1) aimed = place;
          if (place) {
            x = r.left + (Math.floor((place.x1 + place.x2) / 2) + 0.5) * scale;
            y = r.top + (Math.floor((place.y1 + place.y2) / 2) + 0.5) * r.height / 480;
          }
        }
      }
      if (kind === 2) aimed = null;
      Module._ondara_web_pointer(kind, x, y, touch ? 1 : 0);
    };
    canvas.addEventListener("pointerdown", function(e) {
      if (!e.isPrimary || e.button !== 0 || held !== null) return;
      // No page default: no text selection, no focus moved away from the field's input.
      e.preventDefault();
      held = e.pointerId;
      try { canvas.setPointerCapture(e.pointerId); } catch (error) {}
      if (!Module.ondaraTextEntry) canvas.focus({preventScroll : true});
      pointer(1, e);
      wake();
    });
    canvas.addEventListener("pointermove", function(e) {
      if (held !== null ? e.pointerId !== held : !e.isPrimary) return;
      pointer(0, e);
      wake();
    });
    var up = function(e) {
      if (e.pointerId !== held) return;
      held = null;
      pointer(2, e);
      wake();
      // The program may have opened a field for this tap: give its input the focus now, within
      // the gesture, so that a phone shows its keyboard.
      if (Module.ondaraTextEntry && keys) keys.focus({preventScroll : true});
    };
    canvas.addEventListener("pointerup", up);
    // A gesture the browser took over (a second finger: the page is zoomed): the button is let
    // go where nothing answers to it (the picture's top left pixel), so that nothing acts.
    canvas.addEventListener("pointercancel", function(e) {
      if (e.pointerId !== held) return;
      held = null;
      aimed = null;
      var r = canvas.getBoundingClientRect();
      var x = r.left + 0.5 * r.width / 640, y = r.top + 0.5 * r.height / 480;
      var touch = e.pointerType === "touch" ? 1 : 0;
      Module._ondara_web_pointer(0, x, y, touch);
      Module._ondara_web_pointer(2, x, y, touch);
      wake();
    });
    canvas.addEventListener("lostpointercapture", up);
    canvas.addEventListener("contextmenu", function(e) { e.preventDefault(); });

    var keydown = function(e) {
      var handled = key(e.key, e.ctrlKey, e.altKey, e.metaKey);
      if (handled) e.preventDefault();
      wake();
    };
    canvas.addEventListener("keydown", keydown);

    var release = function() {
      if (held !== null) {
        try { canvas.releasePointerCapture(held); } catch (error) {}
      }
      held = null;
      Module._ondara_web_release();
      wake();
    };
    window.addEventListener("blur", release);
    document.addEventListener("visibilitychange", function() {
      if (document.visibilityState === "hidden") release();
    });

    if (keys) {
      // The input holds a mark of its own, so that a keyboard's delete has a character to
      // delete: what follows the mark is typed text, a shorter value deleted characters.
      var mark = "~~";
      var reset = function() {
        keys.value = mark;
        try { keys.setSelectionRange(mark.length, mark.length); } catch (error) {}
      };
      var composing = false;
      var take = function() {
        var value = keys.value;
        var same = 0;
        while (same < mark.length && same < value.length && value[same] === mark[same]) ++same;
        for (var i = same; i < mark.length; ++i) key("Backspace", false, false, false);
        var typed = value.slice(same);
        if (typed) Module._ondara_web_text(text(typed));
        reset();
        wake();
      };
      keys.addEventListener("keydown", function(e) {
        if (e.isComposing || e.keyCode === 229) return;  // the input event brings it
        keydown(e);
      });
      keys.addEventListener("compositionstart", function() { composing = true; });
      keys.addEventListener("compositionend", function() { composing = false; take(); });
      keys.addEventListener("input", function(e) {
        if (composing || e.isComposing) return;
        take();
      });
      keys.addEventListener("focus", reset);
      keys.addEventListener("blur", function() {
        // The keyboard was closed (or the focus moved on within the page) while the field was
        // open: the field ends as Enter ends it. A page that lost the focus as a whole keeps
        // its field, and gives the input the focus again when it comes back.
        if (!Module.ondaraTextEntry || !document.hasFocus()) return;
        key("Enter", false, false, false);
        wake();
      });
      window.addEventListener("focus", function() {
        if (Module.ondaraTextEntry && document.activeElement !== keys) keys.focus({preventScroll : true});
      });
      // A phone's keyboard closed without the input losing the focus: the visible part of the
      // page grows back.
      if (window.visualViewport) {
        var lowest = Infinity;
        window.visualViewport.addEventListener("resize", function() {
          if (!Module.ondaraTextEntry || document.activeElement !== keys) {
            lowest = Infinity;
            return;
          }
          var height = window.visualViewport.height;
          if (height < lowest) lowest = height;
          if (height - lowest > 150) {
            lowest = Infinity;
            keys.blur();
          }
        });
      }
    }
    Module.ondaraInput = true;
  },
  // A text field opened (1) or closed (0): the text input "#keys" takes or gives back the focus.
  web_text_entry: function(open) {
    Module.ondaraTextEntry = !!open;
    var keys = document.getElementById("keys");
    var canvas = document.getElementById("screen");
    if (!keys) return;
    if (open) {
      if (document.activeElement !== keys) keys.focus({preventScroll : true});
    } else if (document.activeElement === keys && canvas) {
      canvas.focus({preventScroll : true});
    }
    if (Module.ondaraTextEntryChanged) Module.ondaraTextEntryChanged(!!open);
  },
  // The canvas was presented: the page may describe what it now shows.
  web_presented: function() {
    if (Module.ondaraPresented) Module.ondaraPresented();
  },
  // Starts the sound at the first user gesture: a square wave through a gain, silent at first.
  web_audio_start: function() {
    if (Module.ondaraAudio) return;
    var AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    try {
      var context = new AudioContextClass();
      var oscillator = context.createOscillator();
      var gain = context.createGain();
      oscillator.type = "square";
      gain.gain.value = 0;
      oscillator.connect(gain);
      gain.connect(context.destination);
      oscillator.start();
      Module.ondaraAudio = {context : context, oscillator : oscillator, gain : gain, timer : 0};
      // Silent until the first tone.
      context.suspend();
    } catch (e) {
    }
  },
  // The speaker: the frequency in Hz, 0 for silence. Silence that lasts suspends the context,
  // so that no oscillator runs while nothing sounds.
  web_tone: function(frequency, gain, suspend_after_ms) {
    var audio = Module.ondaraAudio;
    if (!audio) return;
    clearTimeout(audio.timer);
    var t = audio.context.currentTime;
    if (frequency > 0) {
      if (audio.context.state !== "running") audio.context.resume();
      audio.oscillator.frequency.setValueAtTime(frequency, t);
      audio.gain.gain.setValueAtTime(gain, t);
    } else {
      audio.gain.gain.setValueAtTime(0, t);
      audio.timer = setTimeout(function() {
        if (audio.context.state === "running") audio.context.suspend();
      }, suspend_after_ms);
    }
  },
  // Appends UTF-8 text to the page's console.
  web_console_write: function(text) {
    var s = UTF8ToString(text);
    var pre = document.getElementById("console");
    if (pre) {
      pre.textContent += s;
      pre.hidden = false;
    } else {
      console.log(s);
    }
  },
  // The browser's date, today.
  web_browser_today: function(day, month, year) {
    var now = new Date();
    HEAP32[day >> 2] = now.getDate();
    HEAP32[month >> 2] = now.getMonth() + 1;
    HEAP32[year >> 2] = now.getFullYear();
  },
  // The page's ?date= as bytes into out (size bytes with the end mark, characters beyond ASCII
  // as '?'); 0 when the page has none.
  web_date_parameter: function(out, size) {
    var given = new URLSearchParams(location.search).get("date");
    if (given === null) return 0;
    var n = Math.min(given.length, size - 1);
    for (var i = 0; i < n; ++i) {
      var c = given.charCodeAt(i);
      HEAPU8[out + i] = c < 128 ? c : 63;
    }
    HEAPU8[out + n] = 0;
    return 1;
  },
  // Offers a 640 x 480 palette PNG as a download named name: rows are its image data before
  // compression (size bytes), palette its 16 colours. The browser's zlib (CompressionStream
  // "deflate", whose stream is the one a PNG holds) compresses the rows; the host lays out the
  // file around the stream. 0 when the browser cannot (no CompressionStream or no object URLs).
  // The bytes are copied at once.
  web_download_indexed_png: function(name, rows, size, palette) {
    try {
      if (typeof CompressionStream === "undefined" || !window.URL || !URL.createObjectURL) return 0;
      var data = HEAPU8.slice(rows, rows + size);
      var colours = HEAPU8.slice(palette, palette + 64);
      var file = UTF8ToString(name);
      var stream = new Blob([data]).stream().pipeThrough(new CompressionStream("deflate"));
      new Response(stream).arrayBuffer().then(function(compressed) {
        var z = new Uint8Array(compressed);
        var room = Module._ondara_web_png_room(z.length);
        HEAPU8.set(colours, room);
        HEAPU8.set(z, room + 64);
        var at = Module._ondara_web_png_file(z.length);
        var png = HEAPU8.slice(at, at + Module._ondara_web_png_file_size());
        var link = document.createElement("a");
        link.href = URL.createObjectURL(new Blob([png], {type : "image/png"}));
        link.download = file;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
      });
      return 1;
    } catch (e) {
      return 0;
    }
  },
  // Shows the print key's message in the page's status line for ms milliseconds, then what
  // stood there before (unless the page wrote something else meanwhile).
  web_show_message: function(text, ms) {
    var status = document.getElementById("status");
    if (!status) return;
    var message = UTF8ToString(text);
    var before = status.textContent;
    status.textContent = message;
    setTimeout(function() { if (status.textContent === message) status.textContent = before; }, ms);
  },
  // The program ended with this status: the page is told.
  web_ended: function(status) {
    if (Module.ondaraEnded) Module.ondaraEnded(status);
  }
});
