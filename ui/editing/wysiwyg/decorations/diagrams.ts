/** The part of the Mermaid module the diagram step uses. */
export interface MermaidModule {
  initialize(config: { startOnLoad: boolean; theme: string }): void;
  render(id: string, source: string): Promise<{ svg: string }>;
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
 * global state while it renders. A failed load is tried again by the next diagram.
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
      throw error;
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
