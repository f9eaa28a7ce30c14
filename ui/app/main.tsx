import { render } from "preact";

render(<div class="app">Quillora</div>, document.getElementById("root")!);
