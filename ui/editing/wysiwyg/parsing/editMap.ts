// The Markdown parser (micromark) collects edits of its event list in an edit map and
// applies them at once. The map it ships rebuilds the whole list for every application,
// and the document tokenizer applies one each time a list item or quote ends, near the
// end of the list: parsing a long document with many list items took time growing with
// the square of its length (about 40 s for 1 MiB in the program's web view). This map
// applies the edits in place from the last to the first, moving only what follows each.
// The build gives it to the parser in place of the shipped one (see vite.config.ts).
import { splice } from "micromark-util-chunked";
import { EditMap as RebuildingEditMap } from "micromark-util-edit-map";

type Events = Parameters<RebuildingEditMap["consume"]>[0];

export class EditMap extends RebuildingEditMap {
  /** Applies the edits to `events` and forgets them. */
  override consume(events: Events): undefined {
    this.map.sort((a, b) => a[0] - b[0]);
    for (let index = this.map.length - 1; index >= 0; index--) {
      const [at, remove, add] = this.map[index];
      splice(events, at, remove, add);
    }
    this.map.length = 0;
    this.index.clear();
    return undefined;
  }
}
