// The relay between the interface document and the host. It runs in an isolated script
// world, in the main frame only, where the page cannot reach the web channel or this code.
// Appended to Qt's qwebchannel.js, which defines QWebChannel.
(function () {
  'use strict';
  const ORIGIN = 'quillora://app';
  if (window.location.origin !== ORIGIN) return;

  let host = null;
  const waiting = [];
  // Requests made by the host's own page scripts use negative ids; their answers are
  // not posted back because no page code waits for them.
  let nextOwnId = -1;

  function post(message) {
    window.postMessage(message, ORIGIN);
  }

  // The arguments go to the host as an object, encoded as JSON once, with the message
  // that carries them: a long text is not escaped twice.
  function send(request) {
    if (!host) {
      waiting.push(request);
      return;
    }
    try {
      host.request(request.id, request.op, request.args);
    } catch (error) {
      if (request.id >= 0) post({ quillora: 'response', id: request.id, ok: false, error: 'Arguments are not JSON: ' + error });
    }
  }

  function isOwnMessage(event) {
    // Trusted events only: a script may dispatch a MessageEvent with a made-up origin.
    return event.isTrusted && event.source === window && event.origin === ORIGIN;
  }

  window.addEventListener('message', function (event) {
    if (!isOwnMessage(event)) return;
    const data = event.data;
    if (data === null || typeof data !== 'object' || data.quillora !== 'request') return;
    if (!Number.isInteger(data.id) || Math.abs(data.id) > 0x7fffffff) return;
    if (typeof data.op !== 'string') return;
    send({ id: data.id, op: data.op, args: data.args === undefined ? {} : data.args });
  });

  new QWebChannel(qt.webChannelTransport, function (channel) {
    host = channel.objects.quilloraHost;
    host.answered.connect(function (id, ok, text) {
      if (id < 0) return;
      if (ok) post({ quillora: 'response', id: id, ok: true, result: JSON.parse(text) });
      else post({ quillora: 'response', id: id, ok: false, error: text });
    });
    host.hostEvent.connect(function (name, payloadJson) {
      post({ quillora: 'event', name: name, payload: JSON.parse(payloadJson) });
    });
    waiting.splice(0).forEach(send);
  });

  // Links with target _blank to the web or to mail and telephone addresses open in the
  // system's default application instead of the web view.
  function onClick(event) {
    const start = event.target instanceof Element ? event.target : null;
    const link = start && start.closest('a, area');
    if (!link) return;
    const address = link.href;
    if (!address || link.target !== '_blank') return;
    if (!/^(https?:\/\/|mailto:|tel:)/.test(address)) return;
    event.preventDefault();
    send({ id: nextOwnId--, op: 'opener_open', args: { target: address } });
  }

  function watchLinks() {
    document.body.addEventListener('click', onClick);
  }

  if (document.readyState === 'interactive' || document.readyState === 'complete') watchLinks();
  else document.addEventListener('DOMContentLoaded', watchLinks);
})();
