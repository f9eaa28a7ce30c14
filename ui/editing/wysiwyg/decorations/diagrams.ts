/** The part of the Mermaid module the diagram step uses. */
export interface MermaidModule {
  initialize(config: { startOnLoad: boolean; theme: string }): void;
  render(id: string, source: string): Promise<{ svg: string }>;
}

/** The rejection of a diagram that was not tried because Mermaid could not be loaded. */
export class DiagramLoadError extends Error {
  constructor(readonly cause: unknown) {
    super(`Mermaid could not be loaded: ${String(cause)}`);
  }
}

/** Draws the diagram of a Mermaid source as SVG markup; rejects when it cannot. */
export type DiagramRenderer = (source: string) => Promise<string>;

/** An element id for one diagram: "mermaid-" and random base-36 letters and digits. */
export function diagramId(random: () => number = Math.random): string {
  return "mermaid-" + Math.floor(random() * 36 ** 8).toString(36);
}

/**
 * A renderer that loads Mermaid through `load` when the first diagram is drawn (not
 * before), and draws diagrams strictly one after another, whoever asks: Mermaid keeps
 * global state while it renders. A failed load rejects with a `DiagramLoadError` and is
 * tried again by the next diagram; a source Mermaid cannot read rejects with its error.
 */
export function createDiagramRenderer(load: () => Promise<MermaidModule>, random: () => number = Math.random): DiagramRenderer {
  let loading: Promise<MermaidModule> | null = null;
  let queue: Promise<unknown> = Promise.resolve();

  async function draw(source: string): Promise<string> {
    loading ??= load();
    let mermaid: MermaidModule;
    try {
      mermaid = await loading;
    } catch (error) {
      loading = null;
      throw new DiagramLoadError(error);
    }
    const id = diagramId(random);
    mermaid.initialize({ startOnLoad: false, theme: "default" });
    try {
      return (await mermaid.render(id, source)).svg;
    } finally {
      // Mermaid measures in a scratch element under the body and may leave it (or an
      // error drawing) behind when it fails.
      document.getElementById("d" + id)?.remove();
    }
  }

  return (source) => {
    const result = queue.then(() => draw(source));
    queue = result.catch(() => undefined);
    return result;
  };
}
