// Web Audio for WebAudioOutput (engine/platform/web/WebAudioOutput.h): link
// with `--js-library engine/platform/web/web_audio.js`.
//
// Each output is a ScriptProcessorNode on an AudioContext that is made by the
// first touch, click or key on the page (browsers allow no sound before one)
// and resumed by any later one; it is suspended while the page is hidden.
// For every buffer the node asks the program for frames (a call through the
// function table with the program's pointer, the frame count and the
// context's rate), then copies the interleaved stereo floats the program
// wrote from its memory into the two channels.
mergeInto(LibraryManager.library, {
  $MWAudio: {
    outputs: {},
    next: 1,
    // Events that count as a user's gesture for starting sound.
    gestures: ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'click', 'keydown'],

    contextClass: function() {
      if (typeof AudioContext !== 'undefined') return AudioContext;
      if (typeof webkitAudioContext !== 'undefined') return webkitAudioContext;
      return null;
    },

    // The first output's context, or null.
    firstContext: function() {
      for (var id in MWAudio.outputs) return MWAudio.outputs[id].context;
      return null;
    },

    // For tests: whether the first output's context runs, its state ('none'
    // before it exists) and its rate (0 then).
    publish: function() {
      if (typeof window === 'undefined') return;
      window['marblewickAudio'] = {
        'isRunning': function() {
          var context = MWAudio.firstContext();
          return !!context && context.state === 'running';
        },
        'state': function() {
          var context = MWAudio.firstContext();
          return context ? context.state : 'none';
        },
        'rate': function() {
          var context = MWAudio.firstContext();
          return context ? context.sampleRate : 0;
        }
      };
    },

    quietly: function(promise) {
      if (promise && typeof promise.catch === 'function') {
        promise.catch(function(error) { console.warn('audio: ' + error); });
      }
    },

    // Makes the context on the first gesture, and starts it on every one.
    start: function(output) {
      if (typeof document !== 'undefined' && document.hidden) return;
      if (!output.context) {
        var Context = MWAudio.contextClass();
        try {
          output.context = new Context({ sampleRate: output.rate, latencyHint: 'interactive' });
        } catch (error) {
          // Older browsers take no options: their own rate is told to the program.
          try {
            output.context = new Context();
          } catch (plainError) {
            console.warn('audio: no AudioContext: ' + plainError);
            return;
          }
        }
        output.node = output.context.createScriptProcessor(output.frames, 0, 2);
        output.node.onaudioprocess = function(event) { MWAudio.fill(output, event.outputBuffer); };
        output.node.connect(output.context.destination);
      }
      if (output.context.state !== 'running') MWAudio.quietly(output.context.resume());
    },

    fill: function(output, buffer) {
      var frames = Math.min(buffer.length, output.frames);
      output.pull(output.user, frames, output.context.sampleRate);
      // Read the heap only after the call: the program's memory may have grown.
      var at = output.buffer >> 2;
      var left = buffer.getChannelData(0);
      var right = buffer.getChannelData(1);
      for (var i = 0; i < frames; ++i) {
        left[i] = HEAPF32[at + 2 * i];
        right[i] = HEAPF32[at + 2 * i + 1];
      }
      for (var j = frames; j < buffer.length; ++j) {
        left[j] = 0;
        right[j] = 0;
      }
    },

    visibility: function(output) {
      if (!output.context) return;
      if (document.hidden) {
        MWAudio.quietly(output.context.suspend());
      } else {
        MWAudio.quietly(output.context.resume());
      }
    }
  },

  mw_web_audio_open__deps: ['$MWAudio'],
  mw_web_audio_open: function(pull, user, buffer, frames, sampleRate) {
    if (!MWAudio.contextClass() || typeof document === 'undefined') return 0;
    var output = {
      pull: {{{ makeDynCall('viii', 'pull') }}},
      user: user,
      buffer: buffer,
      frames: frames,
      rate: sampleRate,
      context: null,
      node: null,
      listeners: []
    };
    var onGesture = function() { MWAudio.start(output); };
    var onVisibility = function() { MWAudio.visibility(output); };
    MWAudio.gestures.forEach(function(name) {
      document.addEventListener(name, onGesture, { capture: true, passive: true });
      output.listeners.push([name, onGesture]);
    });
    document.addEventListener('visibilitychange', onVisibility);
    output.listeners.push(['visibilitychange', onVisibility]);
    var id = MWAudio.next++;
    MWAudio.outputs[id] = output;
    MWAudio.publish();
    return id;
  },

  mw_web_audio_close__deps: ['$MWAudio'],
  mw_web_audio_close: function(id) {
    var output = MWAudio.outputs[id];
    if (!output) return;
    output.listeners.forEach(function(entry) {
      document.removeEventListener(entry[0], entry[1], entry[0] === 'visibilitychange' ? false : { capture: true });
    });
    if (output.node) {
      output.node.onaudioprocess = null;
      output.node.disconnect();
    }
    if (output.context) MWAudio.quietly(output.context.close());
    delete MWAudio.outputs[id];
  },

  mw_web_audio_is_running__deps: ['$MWAudio'],
  mw_web_audio_is_running: function(id) {
    var output = MWAudio.outputs[id];
    return output && output.context && output.context.state === 'running' ? 1 : 0;
  }
});
