declare module "commonmark-spec" {
  /** One example of the specification: its Markdown (tabs shown as "→") and the HTML it renders to. */
  export interface Example {
    markdown: string;
    html: string;
    section: string;
    number: number;
  }
  export const tests: Example[];
  export const text: string;
}
