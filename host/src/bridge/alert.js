// Runs in the page's own world, before its scripts: alert shows the host's message box.
// The request travels the ordinary relay path; a negative id marks that nobody waits.
(function () {
  'use strict';
  let nextId = -1;
  window.alert = function (message) {
    window.postMessage({
      quillora: 'request',
      id: nextId--,
      op: 'dialog_message',
      args: { message: message === undefined ? '' : String(message), title: 'Quillora' },
    }, 'quillora://app');
  };
})();
