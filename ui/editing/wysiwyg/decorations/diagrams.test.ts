import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DiagramLoadError, createDiagramRenderer, diagramId } from "./diagrams";
import type { MermaidModule } from "./diagrams";

// The renderer removes Mermaid's scratch element from the page; give it a page to look in.
beforeEach(() => {
  vi.stubGlobal("document", { getElementById: () => null });
});
afterEach(() => {
  vi.unstubAllGlobals();
});

/** A Mermaid stand-in whose renders finish only when the test says so. */
function fakeMermaid() {
  const pending: Array<{ source: string; finish: () => void; fail: () => void }> = [];
  const module: MermaidModule = {
    initialize: vi.fn(),
    render: (_id, source) =>
      new Promise((resolve, reject) => {
        pending.push({ source, finish: () => resolve({ svg: `<svg>${source}</svg>` }), fail: () => reject(new Error("Parse error")) });
      }),
  };
  return { module, pending };
}

async function settle(): Promise<void> {
  for (let i = 0; i < 10; i++) await Promise.resolve();
}

describe("diagramId", () => {
  it.each([0, 0.5, 0.999999])("makes an id of letters and digits after mermaid- for %d", (value) => {
    expect(diagramId(() => value)).toMatch(/^mermaid-[0-9a-z]+$/);
  });
});

describe("createDiagramRenderer", () => {
  it("loads Mermaid only when the first diagram is drawn, and only once", async () => {
    const { module, pending } = fakeMermaid();
    const load = vi.fn(async () => module);
    const render = createDiagramRenderer(load);
    expect(load).not.toHaveBeenCalled();

    const first = render("graph TD; A-->B");
    const second = render("graph TD; C-->D");
    await settle();
    pending[0].finish();
    await settle();
    pending[1].finish();

    await expect(first).resolves.toBe("<svg>graph TD; A-->B</svg>");
    await expect(second).resolves.toBe("<svg>graph TD; C-->D</svg>");
    expect(load).toHaveBeenCalledTimes(1);
    expect(module.initialize).toHaveBeenCalledWith({ startOnLoad: false, theme: "default" });
  });

  it("starts a diagram only after the one before it has finished, even when that one fails", async () => {
    const { module, pending } = fakeMermaid();
    const render = createDiagramRenderer(async () => module);
    const first = render("bad");
    const second = render("good");
    await settle();
    expect(pending.map((p) => p.source)).toEqual(["bad"]);

    pending[0].fail();
    await expect(first).rejects.toThrow("Parse error");
    await settle();
    expect(pending.map((p) => p.source)).toEqual(["bad", "good"]);
    pending[1].finish();
    await expect(second).resolves.toBe("<svg>good</svg>");
  });

  it("rejects when Mermaid cannot be loaded and tries the load again for the next diagram", async () => {
    const { module, pending } = fakeMermaid();
    const load = vi.fn<() => Promise<MermaidModule>>().mockRejectedValueOnce(new Error("offline")).mockResolvedValue(module);
    const render = createDiagramRenderer(load);

    await expect(render("a")).rejects.toThrow(DiagramLoadError);
    const next = render("b");
    await settle();
    pending[0].finish();
    await expect(next).resolves.toBe("<svg>b</svg>");
    expect(load).toHaveBeenCalledTimes(2);
  });
});
