import type { ComponentType } from "preact";
import { useEffect, useState } from "preact/hooks";

/**
 * A component whose code loads the first time one is shown: `Placeholder` stands in with
 * the same props until `load` gives the real one, and every later one is the real one at
 * once. A failed load leaves the placeholder; the next one shown tries again.
 */
export function lazyView<P extends object>(load: () => Promise<ComponentType<P>>, Placeholder: ComponentType<P>): ComponentType<P> {
  let loaded: ComponentType<P> | null = null;
  let loading: Promise<void> | null = null;
  return function LazyView(props: P) {
    const [, setLoadedHere] = useState(false);
    useEffect(() => {
      if (loaded) return;
      loading ??= load().then(
        (component) => {
          loaded = component;
        },
        () => {
          loading = null;
        },
      );
      // Setting the state of a view gone meanwhile does nothing.
      loading.then(() => setLoadedHere(true));
    }, []);
    const View = loaded ?? Placeholder;
    return <View {...props} />;
  };
}
